#pragma once

// Small fixtures shared by the tests of texts: a container with fonts, atoms
// described as strings, and a page context over an image of known scale.

#include "MvFontAttr.h"
#include "MvPageContext.h"
#include "MvQtRapObjects.h"
#include "MvText.h"

#include <QImage>
#include <QStringList>

// A line break in atom descriptions.
inline const QString kBreak = QStringLiteral("<br>");

inline QStringList AtomTexts(const MvText& text)
{
    QStringList list;
    for (const MvTxtAtom& atom : text.Atoms)
        list << (atom.IsLineBreak() ? kBreak : atom.Text.value);
    return list;
}

inline MvFontAttr FontNamed(const char* family, int size, const char* style = "")
{
    MvFontAttr font;
    font.FontName.value = QLatin1String(family);
    font.FontSize.value = size;
    font.FontStyle.value = QLatin1String(style);
    return font;
}

inline MvFontAttr* AddFont(MvQtRapObjects& container, const MvFontAttr& font)
{
    return &*container.FindOrAddFont(font, nullptr);
}

// An A4 sheet at 100 dpi: 827 x 1169 pixels, 210 x 297 mm.
struct ImagePage
{
    ImagePage(int header = 12, int footer = 12) : image(827, 1169, QImage::Format_ARGB32)
    {
        image.setDotsPerMeterX(3937);
        image.setDotsPerMeterY(3937);
        image.fill(Qt::white);
        context.SetDevice(&image);
        context.SetPaper(210, 297, 25, 25, 25, 25, header, footer);
        context.SetPageRect(0, 0, context.GetPaperWidth(), context.GetPaperHeight());
    }
    QImage image;
    MvPageContext context;
};
