#include "MvTypeRegistry.h"

#include "MvColor.h"
#include "MvComplex.h"
#include "MvPageNumber.h"
#include "MvData.h"
#include "MvExeAttr.h"
#include "MvFontAttr.h"
#include "MvImage.h"
#include "MvNamedObject.h"
#include "MvObject.h"
#include "MvPaper.h"
#include "MvQtRapObjects.h"
#include "MvRapBarcode.h"
#include "MvRaport.h"
#include "MvRaportParameter.h"
#include "MvRect.h"
#include "MvScript.h"
#include "MvShapes.h"
#include "MvText.h"
#include "MvTextAtoms.h"
#include "MvValues.h"

#include <algorithm>

namespace {

std::vector<MvTypeEntry> g_TypeRegistry;

void FillTypeRegistry()
{
    static const MvTypeEntry entries[] = {
        {QStringLiteral("boolean"), 1},        {QStringLiteral("int"), 2},
        {QStringLiteral("string"), 3},         {QStringLiteral("unsignedLong"), 4},
        {QStringLiteral("MvAddText"), 5},      {QStringLiteral("MvColor"), 6},
        {QStringLiteral("MvFillCircle"), 7},   {QStringLiteral("MvFontAttr"), 8},
        {QStringLiteral("MvImage"), 10},       {QStringLiteral("MvLine"), 11},
        {QStringLiteral("MvPaperSize"), 12},   {QStringLiteral("MvQColor"), 13},
        {QStringLiteral("MvQtRapObjects"), 14}, {QStringLiteral("MvReport"), 15},
        {QStringLiteral("MvText"), 16},        {QStringLiteral("MvTxtAtom"), 17},
        {QStringLiteral("MvRect"), 18},        {QStringLiteral("MvPaper"), 19},
        {QStringLiteral("MvFillRect"), 20},    {QStringLiteral("MvExeAttr"), 21},
        {QStringLiteral("MvReportParameter"), 22}, {QStringLiteral("MvPointer"), 23},
        {QStringLiteral("MvComplex"), 24},     {QStringLiteral("MvDataRow"), 25},
        {QStringLiteral("MvRepBarcode"), 27},  {QStringLiteral("float"), 28},
        {QStringLiteral("MvPageNumber"), 29},  {QStringLiteral("MvData"), 30},
        {QStringLiteral("MvScript"), 31},      {QStringLiteral("MvNamedObject"), 32},
        {QStringLiteral("MvByteArray"), 35},   {QStringLiteral("MvTable"), 34},
    };
    g_TypeRegistry.assign(std::begin(entries), std::end(entries));
    // Qt's "less than" compares UTF-16 code units, so capitalised names come first.
    std::stable_sort(g_TypeRegistry.begin(), g_TypeRegistry.end(),
                     [](const MvTypeEntry& a, const MvTypeEntry& b) { return a.name < b.name; });
}

}  // namespace

const std::vector<MvTypeEntry>& TypeRegistry() { return g_TypeRegistry; }

bool InitTypeRegistry()
{
    // Filling twice would list every entry twice.
    if (g_TypeRegistry.empty())
        FillTypeRegistry();
    return true;
}

QString TypeNameFromCode(int code)
{
    for (const MvTypeEntry& entry : g_TypeRegistry)
        if (entry.code == code)
            return entry.name;
    return QStringLiteral("");
}

QString TypeNameOf(const MvObject* object)
{
    return object ? TypeNameFromCode(object->GetType()) : QStringLiteral("");
}

MvObject* CreateObject(int code)
{
    switch (code) {
    case 1: return new MvBool;
    case 2: return new MvInt;
    case 3: return new MvString;
    case 4: return new MvULong;
    case 5: return new MvAddText;
    case 6: return new MvColor;
    case 7: return new MvFillCircle;
    case 8: return new MvFontAttr;
    case 10: return new MvImage;
    case 11: return new MvLine;
    case 12: return new MvPaperSize;
    case 13: return new MvQColor;
    case 14: return new MvQtRapObjects;
    case 15: return new MvRaport;
    case 16: return new MvText;
    case 17: return new MvTxtAtom;
    case 18: return new MvRect;
    case 19: return new MvPaper;
    case 20: return new MvFillRect;
    case 21: return new MvExeAttr;
    case 22: return new MvRaportParameter;
    case 24: return new MvComplex;
    case 25: return new MvDataRow;
    case 27: return new MvRapBarcode;
    case 28: return new MvFloat;
    case 29: return new MvPageNumber;
    case 30: return new MvData;
    case 31: return new MvScript;
    case 32: return new MvNamedObject;
    case 34: return new MvTable;
    case 35: return new MvByteArray;
    default: return nullptr;
    }
}

MvObject* CreateObjectByName(const QString& name)
{
    for (const MvTypeEntry& entry : g_TypeRegistry)
        if (entry.name == name)
            return CreateObject(entry.code);
    return nullptr;
}

bool IsTypeName(const QString& text)
{
    return std::any_of(g_TypeRegistry.begin(), g_TypeRegistry.end(),
                       [&](const MvTypeEntry& entry) { return entry.name == text; });
}
