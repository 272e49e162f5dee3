/*
 * Holds the table that ties each stored type code to its serialised name and to a function
 * creating an empty object of that class, and hands it to the type registry. Loading can then turn
 * a stored type into an object without knowing the classes itself. Two rows carry no factory.
 */
#include "MvTypeTable.h"

#include "MvColor.h"
#include "MvComplex.h"
#include "MvData.h"
#include "MvExeAttr.h"
#include "MvFontAttr.h"
#include "MvImage.h"
#include "MvNamedObject.h"
#include "MvPageNumber.h"
#include "MvPaper.h"
#include "MvQtRapObjects.h"
#include "MvRapBarcode.h"
#include "MvRaport.h"
#include "MvRaportParameter.h"
#include "MvRect.h"
#include "MvShapes.h"
#include "MvText.h"
#include "MvTextAtoms.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"

namespace {

// Each instantiation is an ordinary function, so its address fits in the constant table. T needs a
// default constructor and must derive from MvObject.
template <typename T>
MvObject* Make()
{
    // No pointer is kept here; the caller takes ownership of the new object.
    return new T;
}

// In the order the registry is filled; it sorts them by name.
constexpr MvTypeRow kTypeTable[] = {
    {TypeCodeBool, "boolean", Make<MvBool>},
    {TypeCodeInt, "int", Make<MvInt>},
    {TypeCodeString, "string", Make<MvString>},
    {TypeCodeULong, "unsignedLong", Make<MvULong>},
    {TypeCodeAddText, "MvAddText", Make<MvAddText>},
    {TypeCodeColor, "MvColor", Make<MvColor>},
    {TypeCodeFillCircle, "MvFillCircle", Make<MvFillCircle>},
    {TypeCodeFontAttr, "MvFontAttr", Make<MvFontAttr>},
    {TypeCodeImage, "MvImage", Make<MvImage>},
    {TypeCodeLine, "MvLine", Make<MvLine>},
    {TypeCodePaperSize, "MvPaperSize", Make<MvPaperSize>},
    {TypeCodeQColor, "MvQColor", Make<MvQColor>},
    {TypeCodeQtRapObjects, "MvQtRapObjects", Make<MvQtRapObjects>},
    {TypeCodeReport, "MvReport", Make<MvRaport>},
    {TypeCodeText, "MvText", Make<MvText>},
    {TypeCodeTxtAtom, "MvTxtAtom", Make<MvTxtAtom>},
    {TypeCodeRect, "MvRect", Make<MvRect>},
    {TypeCodePaper, "MvPaper", Make<MvPaper>},
    {TypeCodeFillRect, "MvFillRect", Make<MvFillRect>},
    {TypeCodeExeAttr, "MvExeAttr", Make<MvExeAttr>},
    {TypeCodeReportParameter, "MvReportParameter", Make<MvRaportParameter>},
    {TypeCodePointer, "MvPointer", nullptr},
    {TypeCodeComplex, "MvComplex", Make<MvComplex>},
    {TypeCodeDataRow, "MvDataRow", Make<MvDataRow>},
    {TypeCodeRepBarcode, "MvRepBarcode", Make<MvRapBarcode>},
    {TypeCodeFloat, "float", Make<MvFloat>},
    {TypeCodePageNumber, "MvPageNumber", Make<MvPageNumber>},
    {TypeCodeData, "MvData", Make<MvData>},
    // A part of a data document for the other party of a run: the run's own
    // class, whose factory the run installs.
    {TypeCodeScript, "MvScript", nullptr},
    {TypeCodeNamedObject, "MvNamedObject", Make<MvNamedObject>},
    {TypeCodeByteArray, "MvByteArray", Make<MvByteArray>},
    {TypeCodeTable, "MvTable", Make<MvTable>},
};

}  // namespace

// Must run before anything looks up a type. The names passed on may differ from the C++ classes:
// "MvReport" creates an MvRaport and "boolean" an MvBool, so renaming a class must leave its
// string alone.
bool InitTypeRegistry()
{
    // The table has static storage, so its rows outlive this call.
    InstallTypeRegistry(kTypeTable);
    return true;
}
