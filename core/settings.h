#pragma once
// The program's fixed values. One Settings value with the shipped defaults is handed to the main
// window when it is built; tests and installations supply their own.

#include <QString>
#include <array>

namespace quor {

struct Settings {
    // Start-up
    QString supportPhone = QStringLiteral("1-800-555-0142");
    QString controlTablePassword = QStringLiteral("palmik");

    // About box
    QString makerWebAddress = QStringLiteral("www.brevantinc.com");
    QString aboutNotice =
        QStringLiteral("Quorbook is a product of BrevantInc. All rights reserved.");

    // Printed charts
    QString footerNotice = QStringLiteral("Quorbook by BrevantInc - www.brevantinc.com");

    // Account web links: the quote service's home page, and the quote server's base address
    // (ending in a slash) to which "quote.dll?page=quick&mode=..." is added.
    QString quoteHomePage = QStringLiteral("http://www.nasdaq.com/");
    QString quoteBaseAddress = QStringLiteral("http://quotes.nasdaq.com/");

    // Update check. The host serves the control file over FTP and the upgrade page on the web
    // (host + "/etc/p_quor.php"); a host name starting with "ftp." would make the desktop open
    // that page as an FTP address.
    QString makerSiteHost = QStringLiteral("www.brevantinc.com");
    QString makerSiteFolder = QStringLiteral("brevant");
    int makerSitePort = 21;
    // The update site's password, kept as the character codes it is built from at start-up.
    std::array<int, 8> updateSitePasswordCodes = {113, 98, 50, 48, 117, 112, 100, 56};
    int updateTextOffset = 137;
    // Limits of a check: making a connection and waiting for each server reply; one whole
    // operation (logging in, or the fetch); the size of the control file.
    int updateConnectTimeoutSeconds = 15;
    int updateTransferTimeoutSeconds = 30;
    qint64 updateControlFileMaxBytes = 64 * 1024;

    // Automatic backups at the end of a run, at most one a day, in the folder "backups" beside
    // the data folder: how many are kept (0 turns them off).
    int autoBackupKeep = 10;

    static Settings shipped() { return Settings{}; }
};

} // namespace quor
