/*
 * Answers size and resolution queries with a widget's numbers while the painting goes into an
 * image's own buffer. The constructor asks the widget once and keeps the answers in m_Metrics, so
 * a later resize of the widget does not reach an existing device.
 */
#include "MvScreenDevice.h"

#include <QWidget>

#include <algorithm>

namespace {

// Has to name the same metrics as WidgetMetric: one listed only here would be reported as 0.
bool IsWidgetMetric(QPaintDevice::PaintDeviceMetric metric)
{
    switch (metric) {
    case QPaintDevice::PdmWidth:
    case QPaintDevice::PdmHeight:
    case QPaintDevice::PdmWidthMM:
    case QPaintDevice::PdmHeightMM:
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
        return true;
    default:
        // Depth, colours and pixel ratio stay the image's own: the raster
        // engine paints into its buffer.
        return false;
    }
}

// QPaintDevice::metric is protected; a widget answers it through these.
int WidgetMetric(const QWidget& widget, QPaintDevice::PaintDeviceMetric metric)
{
    switch (metric) {
    case QPaintDevice::PdmWidth: return widget.width();
    case QPaintDevice::PdmHeight: return widget.height();
    case QPaintDevice::PdmWidthMM: return widget.widthMM();
    case QPaintDevice::PdmHeightMM: return widget.heightMM();
    case QPaintDevice::PdmDpiX: return widget.logicalDpiX();
    case QPaintDevice::PdmDpiY: return widget.logicalDpiY();
    case QPaintDevice::PdmPhysicalDpiX: return widget.physicalDpiX();
    case QPaintDevice::PdmPhysicalDpiY: return widget.physicalDpiY();
    default: return 0;
    }
}

}  // namespace

// A QImage with a zero side is null and cannot be painted on, hence at least 1 by 1; metric()
// still reports the widget's own 0.
MvScreenDevice::MvScreenDevice(const QWidget& widget)
    : QImage(std::max(1, widget.width()), std::max(1, widget.height()),
             QImage::Format_ARGB32_Premultiplied)
{
    for (int m = PdmWidth; m < int(m_Metrics.size()); ++m)
        m_Metrics[size_t(m)] = WidgetMetric(widget, PaintDeviceMetric(m));
    fill(Qt::white);
}

int MvScreenDevice::metric(PaintDeviceMetric metric) const
{
    return IsWidgetMetric(metric) ? m_Metrics[size_t(metric)] : QImage::metric(metric);
}
