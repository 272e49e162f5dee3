#pragma once

#include "MvDialogFields.h"

#include <QDialog>
#include <QString>

#include <vector>

class MvListView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidgetItem;
class QWidget;

// The report attributes dialog: paper, executable attributes, report
// parameters and the editor's grid of the open report. It edits the globals
// (g_CurrentPaper, g_CurrentExeAttr, the grid steps) and writes them only on
// OK; a used parameter that was removed has the objects' references to it
// cleared on OK as well.
class MvAttribute : public QDialog
{
    Q_OBJECT

public:
    // reportBaseName: the base name of the window's report file, shown and
    // never written.
    MvAttribute(QWidget* parent, const QString& reportBaseName, const char* name = nullptr,
                bool modal = false, Qt::WindowFlags flags = {});

    void SetOrientation(bool portrait);
    void SetTransferMode(int mode);
    int TransferMode() const;
    void ShowPaperSize(int width, int height);
    bool WriteParameters();
    bool ValidateEditor();

public slots:
    void ButtonOk();
    void ButtonCancel();
    void PaperSizeChannged(int index);
    void OrientationPortrait();
    void OrientationLandscape();
    void TransferPipe();
    void TransferFile();
    void TransferNothing();
    void TransferExportedFun();
    void ParametersRightButtonPressed(QTreeWidgetItem* item, const QPoint& globalPos, int column);
    void AddParameter();
    void EditParameter();
    void RemoveParameter();

private:
    QWidget* BuildGeneralTab();
    QWidget* BuildMarginsTab();
    QWidget* BuildPaperSizeTab();
    QWidget* BuildHeaderTab();
    QWidget* BuildExecutableTab();
    QWidget* BuildParametersTab();
    QWidget* BuildEditorTab();
    void FillControls(const QString& reportBaseName);

    QTabWidget* m_pCtrlTab = nullptr;
    QPushButton* m_pCtrlButtonCancel = nullptr;
    QPushButton* m_pCtrlButtonOk = nullptr;

    // General
    QLineEdit* m_pCtrlRepFileName = nullptr;
    QLineEdit* m_pCtrlReportName = nullptr;
    QLineEdit* m_pCtrlNumCop = nullptr;
    QPlainTextEdit* MultiLineEdit2 = nullptr;
    MvStoredText m_oReportDesc;
    // Margins [mm]
    QLineEdit* m_oTopMargin = nullptr;
    QLineEdit* m_oBottomMargin = nullptr;
    QLineEdit* m_oLeftMargin = nullptr;
    QLineEdit* m_oRightMargin = nullptr;
    // Paper Size [mm]
    QComboBox* m_oComboPaperSize = nullptr;
    QLineEdit* m_oPaperWidth = nullptr;
    QLineEdit* m_oPaperHeight = nullptr;
    QRadioButton* m_oPortrait = nullptr;
    QRadioButton* m_oLandscape = nullptr;
    // Header, Footer [mm]
    QLineEdit* m_oHeaderSize = nullptr;
    QLineEdit* m_oFooterSize = nullptr;
    // Executable attr.
    QCheckBox* m_pCtrlExecuteGeneral = nullptr;
    QLineEdit* m_pCtrlEditSrcEngineExecutableTab = nullptr;
    QLineEdit* m_pCtrlEditExtensionExecutableTab = nullptr;
    QGroupBox* m_pCtrlGroupBox = nullptr;
    QRadioButton* m_pCtrlRadioButtonPipe = nullptr;
    QRadioButton* m_pCtrlRadioButtonFile = nullptr;
    QRadioButton* m_pCtrlRadioButtonNothing = nullptr;
    QLineEdit* m_pCtrlParamFileName = nullptr;
    // Parameters
    MvListView* m_pCtrlTableParameters = nullptr;
    // Ids of removed parameters whose references the user agreed to clear.
    std::vector<int> m_RemovedReferences;
    QMenu* m_pParametersPopup = nullptr;
    // Editor
    QLineEdit* m_pCtrlEditorNumOfPages = nullptr;
    QLineEdit* m_pCtrlEditorDxQuantum = nullptr;
    QLineEdit* m_pCtrlEditorDyQuantum = nullptr;
};
