#include "MvFunctions.h"

#include "MvAppImages.h"
#include "MvGuiGlobals.h"
#include "MvHelpers.h"

#include <QCloseEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QToolButton>

namespace {

// The editor's own copy of the script font: the stored family may not exist
// here ("Fixedsys" does not), and a script wants a fixed-width face then.
QFont EditorFont(const QFont& font)
{
    QFont copy = font;
    copy.setStyleHint(QFont::TypeWriter);
    copy.setFixedPitch(true);
    return copy;
}

}  // namespace

MvFunctions::MvFunctions(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    MvAppImages::SetAppIcon(this);

    auto* layout = new QGridLayout(this);
    m_pCtrlSave = new QToolButton(this);
    m_pCtrlSave->setObjectName(QStringLiteral("m_pCtrlSave"));
    m_pCtrlSave->setIcon(QIcon(MvAppImages::ScriptSaveImage()));
    m_pCtrlSave->setToolTip(LocalToQString("Save"));
    layout->addWidget(m_pCtrlSave, 0, 0);
    m_pCtrlFont = new QToolButton(this);
    m_pCtrlFont->setObjectName(QStringLiteral("m_pCtrlFont"));
    m_pCtrlFont->setIcon(QIcon(MvAppImages::ScriptFontImage()));
    m_pCtrlFont->setToolTip(LocalToQString("Font"));
    layout->addWidget(m_pCtrlFont, 0, 1);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 6);
    m_pCtrlFunctionsSrc = new QPlainTextEdit(this);
    m_pCtrlFunctionsSrc->setObjectName(QStringLiteral("m_pCtrlFunctionsSrc"));
    layout->addWidget(m_pCtrlFunctionsSrc, 1, 0, 1, 7);

    setWindowTitle(LocalToQString("Functions"));
    resize(g_ScriptRect.width(), g_ScriptRect.height());
    move(g_ScriptRect.topLeft());
    m_pCtrlFunctionsSrc->setFont(EditorFont(g_ScriptFont));
    // Loaded before textChanged is connected, so filling the editor does not count as an edit and
    // closing an untouched script asks nothing.
    LoadScript();

    connect(m_pCtrlSave, &QToolButton::clicked, this, &MvFunctions::OnSave);
    connect(m_pCtrlFont, &QToolButton::clicked, this, &MvFunctions::OnFont);
    connect(m_pCtrlFunctionsSrc, &QPlainTextEdit::textChanged, this, &MvFunctions::OnTextChanged);
}

void MvFunctions::LoadScript()
{
    m_pCtrlFunctionsSrc->setUpdatesEnabled(false);
    m_pCtrlFunctionsSrc->clear();
    m_pCtrlFunctionsSrc->appendPlainText(g_CurrentExeAttr.ScriptBefore.value);
    m_oScript.Shown(g_CurrentExeAttr.ScriptBefore.value, m_pCtrlFunctionsSrc);
    m_pCtrlFunctionsSrc->setUpdatesEnabled(true);
    m_pCtrlFunctionsSrc->viewport()->update();
}

void MvFunctions::OnSave()
{
    g_CurrentExeAttr.ScriptBefore.value = m_oScript.Text(m_pCtrlFunctionsSrc);
    m_Modified = false;
    // Saving always counts as a change of the report, even with the same text.
    g_Modified = true;
}

void MvFunctions::OnFont()
{
    bool ok = false;
    // Starts from the stored font, not from the editor's adjusted copy, so the style hint and
    // fixed pitch set by EditorFont do not get into g_ScriptFont.
    const QFont font = QFontDialog::getFont(&ok, g_ScriptFont, this);
    if (!ok)
        return;
    g_ScriptFont = font;
    m_pCtrlFunctionsSrc->setFont(EditorFont(font));
}

// The text is not compared with the saved script: typing a character and deleting it again still
// counts as a change.
void MvFunctions::OnTextChanged() { m_Modified = true; }

// Answering No drops the edits but does not stop the closing, and the rectangle is stored after
// either answer. m_Modified stays true after No, so a second call would ask again.
void MvFunctions::FinishEditing()
{
    if (m_Modified
        && QMessageBox::warning(this, LocalToQString("Paginor"),
                                LocalToQString("Do you want to save the changes you made?"),
                                QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes)
        OnSave();
    // Frame position and client size: the next opening comes up in the same place.
    g_ScriptRect = QRect(pos(), size());
}

void MvFunctions::closeEvent(QCloseEvent* event)
{
    FinishEditing();
    event->accept();
    // QDialog::closeEvent calls reject() on a visible dialog. Without the flag, a user who had
    // just answered No would get the same question a second time.
    m_InCloseEvent = true;
    QDialog::closeEvent(event);
    m_InCloseEvent = false;
}

void MvFunctions::reject()
{
    // Escape reaches here without a close event.
    if (!m_InCloseEvent)
        FinishEditing();
    QDialog::reject();
}
