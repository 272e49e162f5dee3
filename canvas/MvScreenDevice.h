#pragma once

#include <QImage>

#include <array>

class QWidget;

// A paint device that reports exactly a widget's metrics (size, millimetres,
// resolutions) and can be painted on at any time: Qt opens a painter on a
// widget only inside its paint event, while a report is laid out for the
// screen when it is loaded. What is painted on it is not shown.
class MvScreenDevice : public QImage
{
public:
    explicit MvScreenDevice(const QWidget& widget);

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    // The widget's answers, by PaintDeviceMetric.
    std::array<int, PdmDevicePixelRatioScaled + 1> m_Metrics{};
};
