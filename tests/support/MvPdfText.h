#pragma once

#include "MvReportProgramRun.h"

#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

// A PDF file as poppler's tools read it back.

// The page count; -1 when pdfinfo cannot read the file.
inline int MvPdfPages(const QString& pdf)
{
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(ToolOutput("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// pdfinfo's "Page size" line, as "595 x 842 pts (A4)".
inline QString MvPdfPageSize(const QString& pdf)
{
    const auto match =
        QRegularExpression(QStringLiteral("Page size:\\s+([^\\n]+)")).match(ToolOutput("pdfinfo", {pdf}));
    return match.captured(1).trimmed();
}

// The text of one page (from 1), laid out as on the page.
inline QString MvPdfPageText(const QString& pdf, int page)
{
    return ToolOutput("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

// The words of each page, in reading order.
inline std::vector<QStringList> MvPdfWords(const QString& pdf)
{
    std::vector<QStringList> pages;
    const int count = MvPdfPages(pdf);
    for (int page = 1; page <= count; ++page)
        pages.push_back(MvPdfPageText(pdf, page).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
    return pages;
}

// One word of a page with its box in points from the page's top-left corner.
struct MvPdfWord
{
    int page;  // from 1
    QString text;
    QRectF box;
};

// Every word of the file with its box, page by page, as pdftotext -bbox finds them.
inline std::vector<MvPdfWord> MvPdfWordBoxes(const QString& pdf)
{
    const QString html = ToolOutput("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression pageOrWord(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<MvPdfWord> words;
    int page = 0;
    for (const QRegularExpressionMatch& m : pageOrWord.globalMatch(html)) {
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({page, m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}
