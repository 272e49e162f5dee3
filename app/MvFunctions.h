#pragma once

#include "MvDialogFields.h"

#include <QDialog>

class QCloseEvent;
class QPlainTextEdit;
class QToolButton;

// The editor of the open report's script (ScriptBefore of g_CurrentExeAttr).
// Its font and window rectangle are g_ScriptFont and g_ScriptRect, which
// outlive it. Closing it, by the window's button or by Escape, asks about
// unsaved text and stores the rectangle.
class MvFunctions : public QDialog
{
    Q_OBJECT

public:
    explicit MvFunctions(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});

    // Shows the script of g_CurrentExeAttr.
    void LoadScript();

public slots:
    void OnSave();
    void OnFont();
    void OnTextChanged();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FinishEditing();

    // Children of the dialog.
    QPlainTextEdit* m_pCtrlFunctionsSrc = nullptr;
    QToolButton* m_pCtrlSave = nullptr;
    QToolButton* m_pCtrlFont = nullptr;
    MvStoredText m_oScript;
    // The text changed since it was loaded or saved.
    bool m_Modified = false;
    // QDialog's close event ends in reject(): the close has been handled then.
    bool m_InCloseEvent = false;
};
