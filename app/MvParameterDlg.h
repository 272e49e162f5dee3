#pragma once

#include "MvDialogFields.h"

#include <QDialog>
#include <QString>

class MvListView;
class MvObjectAttr;
class MvRaportParameter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The parameter lists of the report attributes dialog and of the parameter
// selection: columns Name, Id, Type, Mandatory, Before script, Description.
void SetUpParameterList(MvListView* list);
// One row of a parameter list, all columns as text.
QTreeWidgetItem* AddParameterRow(QTreeWidget* list, const MvRaportParameter& parameter);

// Adds a row to, or edits one row of, the Parameters list of the report
// attributes dialog. It writes only the list's rows; that dialog makes the
// report's parameters from them on its OK.
class MvParameterDlg : public QDialog
{
    Q_OBJECT

public:
    MvParameterDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags,
                   QTreeWidget* parameters, bool edit);

    // Edit mode: the row to edit, shown in the form.
    void ReadRow(QTreeWidgetItem* row);
    // Add mode: one more than the largest Id of the list, 1 for an empty list.
    void NextFreeId();
    bool Validate();
    bool WriteRow();

public slots:
    void ApplyButton();
    void OkButton();
    void CancelButton();

private:
    void FillTypes();
    void ClearForm();

    QLineEdit* m_pCtrlName = nullptr;
    QLineEdit* m_pCtrlId = nullptr;
    QComboBox* m_pCtrlType = nullptr;
    QCheckBox* m_pCtrlMandatory = nullptr;
    QCheckBox* m_pCtrlBeforeScript = nullptr;
    QPlainTextEdit* m_pCtrlDescription = nullptr;
    MvStoredText m_oDescription;
    QPushButton* m_pCtrlAply = nullptr;
    QPushButton* m_pCtrlOk = nullptr;
    QPushButton* m_pCtrlCancel = nullptr;

    QTreeWidget* m_pParameters;  // the report attributes dialog's
    bool m_bEdit;
    QTreeWidgetItem* m_pRow = nullptr;  // owned by the list
    QString m_OldName;
    int m_OldId = 0;
};

// Lists the report's parameters so that one can be bound to the member row
// selected in the References page of the object attributes dialog; OK hands
// the chosen parameter to that dialog.
class MvParameterSelectDlg : public QDialog
{
    Q_OBJECT

public:
    MvParameterSelectDlg(MvObjectAttr* parent, const char* name, bool modal,
                         Qt::WindowFlags flags = {});

public slots:
    void ButtonOk();

private:
    MvListView* m_oListView = nullptr;
    QPushButton* buttonOk = nullptr;
    QPushButton* buttonCancel = nullptr;
    MvObjectAttr* m_pOwner;
};
