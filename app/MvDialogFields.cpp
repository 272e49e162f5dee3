#include "MvDialogFields.h"

#include "MvAppImages.h"
#include "MvHelpers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

int WholeTextInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// Unlike WholeTextInt, this accepts trailing text: "12 mm" gives 12 here and 0 there.
int LeadingInt(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Digits beyond the int range stop growing the number instead of wrapping it.
    constexpr long long limit = std::numeric_limits<int>::max();
    // Wider than int, so value * 10 plus a digit cannot overflow before std::min cuts it back to
    // limit + 1.
    long long value = 0;
    for (; i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = std::min(value * 10 + (text.at(i).unicode() - '0'), limit + 1);
    // The cap is limit + 1 because the negative range reaches one further: 2147483648 negated is
    // exactly the smallest int. The positive path below cuts the same value to 2147483647.
    if (negative)
        return int(-value);
    return int(std::min(value, limit));
}

double DecimalFraction(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

int HundredthsOf(const QString& text)
{
    const double value = DecimalFraction(text);
    if (std::fabs(value) >= 2.2e7)
        return value < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // The shortest digits that read back as the same double are the digits
    // the user typed (up to what a double can tell apart).
    QString digits = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    // A whole number such as 12 is written without a point; its fraction is then empty and becomes
    // "00" below, giving 1200.
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Padding comes before the cut, so both short and long fractions end with two digits: "0.5"
    // becomes "0" + "50" and gives 50, "1.239" becomes "1" + "23" and gives 123.
    fraction = (fraction + QStringLiteral("00")).left(2);
    const int hundredths = (whole + fraction).toInt();
    // The digits were taken from the absolute value, so the cut goes toward zero for both signs:
    // "-0.299" gives -29.
    return value < 0 ? -hundredths : hundredths;
}

QString ShortNumber(double value) { return QString::number(value, 'g', 6); }

QWidget* NewFormPage(const char* name, QFormLayout*& form, QWidget* page)
{
    // A page made here has no parent, so the caller must put it in a tab widget or another owner.
    if (!page)
        page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    form = new QFormLayout;
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

QLineEdit* AddLineEdit(QFormLayout* form, const char* label, const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    form->addRow(LocalToQString(label), edit);
    return edit;
}

void SetUpDialog(QDialog* dialog, const char* name, bool modal, const char* caption, QSize size)
{
    if (name)
        dialog->setObjectName(QLatin1String(name));
    dialog->setModal(modal);
    MvAppImages::SetAppIcon(dialog);
    dialog->setWindowTitle(LocalToQString(caption));
    dialog->resize(size);
}

QHBoxLayout* AddButtonRow(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    // The stretch has to be the row's first item; buttons added later line up after it at the
    // right edge.
    row->addStretch(1);
    layout->addLayout(row);
    return row;
}

QPushButton* AddPushButton(QBoxLayout* row, const char* text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(LocalToQString(text), parent);
    button->setObjectName(QLatin1String(name));
    row->addWidget(button);
    return button;
}

QComboBox* AddCombo(QFormLayout* form, const char* label, const char* name, QWidget* parent,
                    std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (const char* item : items)
        combo->addItem(LocalToQString(item));
    form->addRow(LocalToQString(label), combo);
    return combo;
}

void SetCurrent(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
}

QRadioButton* NewUngroupedRadio(const char* text, const char* name, QWidget* parent)
{
    auto* radio = new QRadioButton(LocalToQString(text), parent);
    radio->setObjectName(QLatin1String(name));
    // Qt would otherwise make radios of one parent exclusive and refuse to leave none checked.
    // With this off, a click on a checked radio unchecks it, so the slot handling the click must
    // check it again.
    radio->setAutoExclusive(false);
    return radio;
}

std::vector<QRadioButton*> AddRadioGroup(QFormLayout* form, const char* title,
                                         std::initializer_list<std::pair<const char*, const char*>> radios,
                                         QWidget* parent)
{
    // The radios become children of the group box, which owns them; the returned vector only
    // points to them.
    auto* group = new QGroupBox(LocalToQString(title), parent);
    auto* layout = new QVBoxLayout(group);
    std::vector<QRadioButton*> made;
    for (const auto& radio : radios) {
        made.push_back(NewUngroupedRadio(radio.first, radio.second, group));
        layout->addWidget(made.back());
    }
    form->addRow(group);
    return made;
}

void MvStoredText::Shown(const QString& stored, const QPlainTextEdit* edit)
{
    m_bShown = true;
    m_oStored = stored;
    m_oShown = edit->toPlainText();
}

QString MvStoredText::Text(const QPlainTextEdit* edit) const
{
    const QString text = edit->toPlainText();
    return m_bShown && text == m_oShown ? m_oStored : text;
}
