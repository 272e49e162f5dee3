#pragma once

#include <QDialog>

class QEvent;
class QLabel;

// The about box: logo, product, version and the maker's notices, in a fixed
// colour scheme that does not follow the desktop's. Closed with the window's
// close button; it has no buttons.
class MvMervanAbout : public QDialog
{
    Q_OBJECT

public:
    explicit MvMervanAbout(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                           Qt::WindowFlags flags = {});

    bool event(QEvent* event) override;

private:
    QLabel* AddLabel(const QString& text, const QRect& rect);

    // Children of the box.
    QLabel* m_pCtrlLogo = nullptr;
    QLabel* m_pCtrlProduct = nullptr;
    QLabel* m_pCtrlVersion = nullptr;
    QLabel* m_pCtrlEmail = nullptr;
    QLabel* m_pCtrlWeb = nullptr;
    QLabel* m_pCtrlOwnership = nullptr;
};
