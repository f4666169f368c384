/*
 * Checks how settings text is split into sections, keys and values, and how the reader treats
 * files that are too large. Most cases parse a string directly through fromText; the size test
 * writes real files, since the bound applies to a file's bytes. A lookup returns an optional, so a
 * key that is present but empty differs from one that is absent, and readString replaces an absent
 * one with the caller's default.
 */
#include "core/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quor;

// Section names lose the blanks inside their brackets, and keys match without regard to case. The
// first of two equal keys wins, so "1=second" is ignored. Quotes are stripped when they enclose
// the whole value and kept when they stand inside it.
TEST(IniFile, ReadsLikeThePrivateProfileReader) {
    const IniFile ini = IniFile::fromText(QStringLiteral("; comment\r\n"
                                                         "[Other]\r\n"
                                                         "1=wrong\r\n"
                                                         "[ 2 ]\r\n"
                                                         "1 = 202999, \"raw\" %value\r\n"
                                                         "EMPTY=\r\n"
                                                         "Quoted=\"a b\"\r\n"
                                                         "1=second\r\n"));
    EXPECT_EQ(ini.value(QStringLiteral("2"), QStringLiteral("1")).value(),
              QStringLiteral("202999, \"raw\" %value"));
    EXPECT_EQ(ini.value(QStringLiteral("2"), QStringLiteral("empty")).value(), QString());
    EXPECT_EQ(ini.value(QStringLiteral("2"), QStringLiteral("quoted")).value(),
              QStringLiteral("a b"));
    EXPECT_FALSE(ini.value(QStringLiteral("2"), QStringLiteral("3")).has_value());
    EXPECT_FALSE(ini.value(QStringLiteral("missing"), QStringLiteral("1")).has_value());
    EXPECT_EQ(ini.readString(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("def")),
              QStringLiteral("def"));
}

TEST(IniFile, AFileBeyondTheBoundIsRefusedAndOneAtItIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    // The trailing semicolon turns the padding into one long comment, so DataDir stays readable
    // whatever the file's size.
    const QByteArray head = "[Connect]\nDataDir=/data\n;";
    // The sizes are the bound itself, one byte more, and 5 MiB.
    for (const qint64 size : {IniFile::kMaxBytes, IniFile::kMaxBytes + 1, qint64(5) << 20}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(head + QByteArray(size - head.size(), 'x'));
        f.close();
        const IniFile ini(path);
        if (size <= IniFile::kMaxBytes) {
            EXPECT_EQ(ini.error(), QString()) << size;
            EXPECT_EQ(ini.readString("Connect", "DataDir", {}), "/data") << size;
        } else {
            EXPECT_EQ(ini.error(), QStringLiteral("The file \"%1\" is larger than 64 KB and "
                                                  "cannot be read as a settings file.")
                                       .arg(path))
                << size;
            // The whole file is refused: even a key in its first bytes is not found.
            EXPECT_FALSE(ini.value("Connect", "DataDir").has_value()) << size;
        }
    }
}

// In the stray case the value stops at the carriage return and loses its trailing blank, giving
// "/a"; the rest counts as a line of its own. The last case finds nothing because the key belongs
// to another section.
TEST(IniFile, LinesEndAtAnyLineBreakAndAByteOrderMarkIsNoPartOfTheFirst) {
    struct {
        const char* what;
        QString text;
        std::optional<QString> dataDir;
    } cases[] = {
        {"line feeds", "[Connect]\nDataDir=/a\n", "/a"},
        {"carriage returns and line feeds", "[Connect]\r\nDataDir=/a\r\n", "/a"},
        {"carriage returns alone", "[Connect]\rDataDir=/a\rOther=b\r", "/a"},
        {"a stray carriage return ends the value", "[Connect]\nDataDir=/a \rirOther]\r\n", "/a"},
        {"a byte-order mark", QString(QChar(0xFEFF)) + "[Connect]\nDataDir=/a\n", "/a"},
        {"no line break at the end", "[Connect]\nDataDir=/a", "/a"},
        {"a key in another section", "[Other]\rDataDir=/a\r", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFile::fromText(c.text).value("Connect", "DataDir"), c.dataDir) << c.what;
}
