/*
 * Gathers the account page's controls in one struct that the page holds by pointer, so its public
 * header needs no more than a forward declaration.
 */
#pragma once
// The account editor's controls.

class QLineEdit;
class QPushButton;

namespace quor {

class FieldBinder;
class RadioGroup;
class ShapeButton;

struct AccountEditorPrivate {
    // Null until the page's build methods run. Qt parents own the controls, so this struct deletes
    // nothing.
    QLineEdit *EFACode = nullptr, *EFAName = nullptr, *EFACategory = nullptr, *EFACoName = nullptr,
              *EFAAcctNo = nullptr, *EFACoAddr1 = nullptr, *EFACoAddr2 = nullptr,
              *EFACity = nullptr, *EFAState = nullptr, *EFApostal = nullptr, *EFACountry = nullptr,
              *EFAPhone = nullptr, *EFAFax = nullptr, *EFAContact1 = nullptr, *EFAEMail = nullptr,
              *EFAWebsite = nullptr, *EFAOpenDate = nullptr, *EFACloseDate = nullptr,
              *EFATicker = nullptr;
    RadioGroup* RGAType = nullptr;
    ShapeButton* BtnAcctInfoPost = nullptr;
    ShapeButton* BtnAcctInfoPrev = nullptr;
    ShapeButton* BtnAcctInfoNext = nullptr;
    QPushButton* BtnAcctInfoEMail = nullptr;
    QPushButton* BtnAcctInfoWebsite = nullptr;
    QPushButton* BtnAcctInfoNasdaq = nullptr;
    // Child of the page object, not of the widget.
    FieldBinder* AcctBinder = nullptr;
};

} // namespace quor
