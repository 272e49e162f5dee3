#pragma once

#include "MvFontAttr.h"
#include "MvQtRapObjects.h"
#include "MvRaport.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <memory>

class MvComplex;
class MvFillRect;
class MvImage;
class MvPageNumber;
class MvRapBarcode;
class MvRapObject;
class MvText;

// Builds a report from the object model, for the example reports and the
// tests that need whole report files. Rectangles are in model units
// (0.01 mm), relative to their band.
class MvReportBuilder
{
public:
    MvReportBuilder();
    ~MvReportBuilder();

    MvRaport& Report() { return *m_Report; }
    MvQtRapObjects& Objects() { return *m_Objects; }

    // A report parameter with the next free id; returns the id.
    int AddParameter(const QString& name, const QString& type, const QString& description = QString());
    // A text of one run; with a reference, the run takes the received string.
    MvText* AddText(int band, const QRect& rect, const QString& text, const MvFontAttr& font,
                    int textRef = -1);
    // A filled rectangle; with a reference, its colour takes the received one.
    MvFillRect* AddRect(int band, const QRect& rect, const QColor& color, int colorRef = -1);

    MvPageNumber* AddPageNumber(int band, const QRect& rect, const QString& pattern, const MvFontAttr& font);
    // A picture from a file; the report carries it as a resource.
    MvImage* AddImage(int band, const QRect& rect, const QString& fileName);
    MvRapBarcode* AddBarcode(int band, const QRect& rect, int type, const QString& value);
    // A repeating container, repeated once per row of the table of its name.
    MvComplex* AddComplex(int band, const QRect& rect, const QString& name);
    // Makes an object added before a member of the container.
    void AddMember(MvComplex* complex, MvRapObject* member);

    // Writes the report file: header, then the report.
    bool Save(const QString& path);

private:
    std::unique_ptr<MvQtRapObjects> m_Objects;
    std::unique_ptr<MvRaport> m_Report;
    int m_NextParameterId = 1;
};

MvFontAttr MakeFont(const QString& family, int size, const QString& style = QString(),
                    const QColor& color = Qt::black);

// The example reports. The invoice's picture is written beside it and named
// in usedFolder when given: the folder the report is used from, which a staged
// installation writes somewhere else.
bool WriteInvoiceReport(const QString& path, const QString& usedFolder = QString());
// The invoice's data file with its rows of items.
QString InvoiceData(int items = 40);
bool WritePushDemoReport(const QString& path);
bool WritePushScriptDemoReport(const QString& path, const QString& script);
bool WriteRoundTripDemoReport(const QString& path, const QString& script);
