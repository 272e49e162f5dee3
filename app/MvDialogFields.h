#pragma once

#include "MvGuiGlobals.h"

#include <QSize>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class QBoxLayout;
class QComboBox;
class QDialog;
class QFormLayout;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QLabel;
class QLineEdit;
class QWidget;

// The dialogs' fields are plain text without validators; these read and show
// their numbers the way every dialog does.

// The whole text as a decimal integer, blanks around it allowed; 0 when it is
// anything else.
int WholeTextInt(const QString& text);
// The leading integer: leading blanks skipped, an optional sign and the
// digits up to the first other character; 0 when there are no digits.
int LeadingInt(const QString& text);
// The text as a decimal fraction; 0 when it is not a finite number.
double DecimalFraction(const QString& text);
// The text in hundredths, truncated toward zero, taken from its decimal
// digits: "0.29" gives 29, where 0.29 * 100 in binary falls just short of it.
// Beyond the int range it gives the nearest int.
int HundredthsOf(const QString& text);
// A number with up to six significant digits.
QString ShortNumber(double value);

// A stored text shown in a multi-line editor. The editor keeps only line
// feeds (CR LF and U+2029 come back as LF) and has no null text, so a text
// the user did not edit is given back as it was stored.
class MvStoredText
{
public:
    // The editor has just been given the stored text.
    void Shown(const QString& stored, const QPlainTextEdit* edit);
    // The stored text while the editor still shows it as it was given, else
    // the editor's text.
    QString Text(const QPlainTextEdit* edit) const;

private:
    bool m_bShown = false;
    QString m_oStored;
    QString m_oShown;
};

// Assigns a value member and marks the report modified when the value differs.
template <typename Member, typename Value>
void WriteIfChanged(Member& member, const Value& value)
{
    if (member.value == value)
        return;
    member.value = value;
    g_Modified = true;
}

// A tab page with an object name whose fields stand in a form at its top.
QWidget* NewFormPage(const char* name, QFormLayout*& form, QWidget* page = nullptr);
// A line edit or combo box with an object name, added to a form under its label.
QLineEdit* AddLineEdit(QFormLayout* form, const char* label, const char* name, QWidget* parent);
QComboBox* AddCombo(QFormLayout* form, const char* label, const char* name, QWidget* parent,
                    std::initializer_list<const char*> items = {});
// Makes the item current; an index the combo does not have makes the first
// item current.
void SetCurrent(QComboBox* combo, int index);
// A radio button outside any group: the dialog's slots keep such radios
// exclusive, and a value without a radio turns all of them off.
QRadioButton* NewUngroupedRadio(const char* text, const char* name, QWidget* parent);
// A titled group of such radios (text and object name each), one under the
// other, added to a form; the radios in the order given.
std::vector<QRadioButton*> AddRadioGroup(QFormLayout* form, const char* title,
                                         std::initializer_list<std::pair<const char*, const char*>> radios,
                                         QWidget* parent);

// Object name, modality, the program's icon, caption and size of a dialog.
void SetUpDialog(QDialog* dialog, const char* name, bool modal, const char* caption, QSize size);
// A row for buttons that keeps them at the right.
QHBoxLayout* AddButtonRow(QBoxLayout* layout);
QPushButton* AddPushButton(QBoxLayout* row, const char* text, const char* name, QWidget* parent);
