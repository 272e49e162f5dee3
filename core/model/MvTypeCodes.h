#pragma once

// The type code of every stored class. The codes are stored in report files
// (the type byte before every page object and resource member, the type of
// named resources), so they never change.
enum MvTypeCode : int {
    TypeCodeNone = 0,  // the root and the common part of data sets
    TypeCodeBool = 1,
    TypeCodeInt = 2,
    TypeCodeString = 3,
    TypeCodeULong = 4,
    TypeCodeAddText = 5,
    TypeCodeColor = 6,
    TypeCodeFillCircle = 7,
    TypeCodeFontAttr = 8,
    TypeCodeImage = 10,
    TypeCodeLine = 11,
    TypeCodePaperSize = 12,
    TypeCodeQColor = 13,
    TypeCodeQtRapObjects = 14,
    TypeCodeReport = 15,
    TypeCodeText = 16,
    TypeCodeTxtAtom = 17,
    TypeCodeRect = 18,
    TypeCodePaper = 19,
    TypeCodeFillRect = 20,
    TypeCodeExeAttr = 21,
    TypeCodeReportParameter = 22,
    TypeCodePointer = 23,  // the address element of object listings; no class
    TypeCodeComplex = 24,
    TypeCodeDataRow = 25,
    TypeCodeRepBarcode = 27,
    TypeCodeFloat = 28,
    TypeCodePageNumber = 29,
    TypeCodeData = 30,
    TypeCodeScript = 31,
    TypeCodeNamedObject = 32,
    TypeCodeRapObject = 33,  // the page-object base; not registered
    TypeCodeTable = 34,
    TypeCodeByteArray = 35,
};
