/*
 * Checks the table that ties type codes and serialised names to classes, the factory that builds
 * objects from either key, and the defaults of the root object. The fixture fills the registry
 * before each test, since the lookups by code and by name both read it. What the factory returns
 * belongs to the caller, so the tests hold it in smart pointers.
 */
#include "MvObject.h"
#include "MvRapObject.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TypeRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { InitTypeRegistry(); }
};

TEST_F(TypeRegistryTest, IsSortedByUtf16CodeUnitsAndFilledOnce)
{
    InitTypeRegistry();  // a second call must not append the entries again
    // In code unit order capitals come before small letters, so "boolean" follows "MvTxtAtom"
    // although b sorts before m in a dictionary.
    const QStringList expected = {
        "MvAddText", "MvByteArray", "MvColor", "MvComplex", "MvData", "MvDataRow", "MvExeAttr",
        "MvFillCircle", "MvFillRect", "MvFontAttr", "MvImage", "MvLine", "MvNamedObject",
        "MvPageNumber", "MvPaper", "MvPaperSize", "MvPointer", "MvQColor", "MvQtRapObjects",
        "MvRect", "MvRepBarcode", "MvReport", "MvReportParameter", "MvScript", "MvTable",
        "MvText", "MvTxtAtom", "boolean", "float", "int", "string", "unsignedLong"};
    QStringList names;
    for (const MvTypeEntry& entry : TypeRegistry())
        names << entry.name;
    EXPECT_EQ(names, expected);
}

TEST_F(TypeRegistryTest, CodesOfRenamedAndSpecialEntries)
{
    EXPECT_EQ(TypeNameFromCode(15), "MvReport");
    EXPECT_EQ(TypeNameFromCode(22), "MvReportParameter");
    EXPECT_EQ(TypeNameFromCode(27), "MvRepBarcode");
    EXPECT_EQ(TypeNameFromCode(35), "MvByteArray");
    EXPECT_EQ(TypeNameFromCode(34), "MvTable");
    EXPECT_EQ(TypeNameFromCode(28), "float");
    // A code with no entry gives an empty name, be it a gap such as 9, the number just past 35 or
    // a negative one.
    for (int code : {0, 9, 26, 33, 36, -1})
        EXPECT_EQ(TypeNameFromCode(code), "") << code;
}

TEST_F(TypeRegistryTest, FactoryGivesNullForPointerUnregisteredAndOutOfRangeCodes)
{
    for (int code : {0, 9, 23, 26, 33, 36, -1, 255})
        EXPECT_EQ(CreateObject(code), nullptr) << code;
    // "MvPointer" is a registered name, as IsTypeName confirms below, yet no object can be made
    // from it.
    EXPECT_EQ(CreateObjectByName("MvPointer"), nullptr);
    EXPECT_EQ(CreateObjectByName("Int"), nullptr);
    EXPECT_EQ(CreateObjectByName("nosuchtype"), nullptr);
}

TEST_F(TypeRegistryTest, FactoryMakesTheValueClasses)
{
    struct Case { int code; const char* name; };
    for (const Case& c : {Case{1, "boolean"}, Case{2, "int"}, Case{3, "string"},
                          Case{4, "unsignedLong"}, Case{28, "float"}, Case{35, "MvByteArray"}}) {
        std::unique_ptr<MvObject> byCode(CreateObject(c.code));
        std::unique_ptr<MvObject> byName(CreateObjectByName(c.name));
        ASSERT_NE(byCode, nullptr) << c.name;
        ASSERT_NE(byName, nullptr) << c.name;
        EXPECT_EQ(byCode->GetType(), c.code);
        EXPECT_TRUE(IsSameClass(*byCode, *byName));
        EXPECT_EQ(TypeNameOf(byCode.get()), c.name);
        EXPECT_EQ(byCode->GetRef(), -1);
    }
}

TEST_F(TypeRegistryTest, TypeNamesAreExactAndCaseSensitive)
{
    EXPECT_TRUE(IsTypeName("MvPointer"));
    EXPECT_TRUE(IsTypeName("int"));
    EXPECT_FALSE(IsTypeName("Int"));
    EXPECT_FALSE(IsTypeName("MvRaport"));  // class name, not its serialised name
    EXPECT_FALSE(IsTypeName(""));
    // A plain root object has type code 0, which has no name.
    MvObject root;
    EXPECT_EQ(TypeNameOf(&root), "");
}

TEST_F(TypeRegistryTest, RootTakesOnlyAnIntAsRef)
{
    MvObject object;
    // Starts true and has to stay true: the object copies the number and leaves the member to its
    // caller. The members here live on the stack, so nothing may take them over.
    bool deleteMember = true;
    MvInt ref(7);
    ref.SetName("Ref");
    EXPECT_TRUE(object.SetMember(&ref, nullptr, &deleteMember));
    EXPECT_EQ(object.GetRef(), 7);
    EXPECT_TRUE(deleteMember);

    // A member with the right name but the wrong class is refused, and the 7 set before survives.
    MvString wrong("9");
    wrong.SetName("Ref");
    EXPECT_FALSE(object.SetMember(&wrong, nullptr, &deleteMember));
    EXPECT_EQ(object.GetRef(), 7);

    // An unknown name is accepted but ignored, so true does not prove that something was stored.
    MvInt other(3);
    other.SetName("Whatever");
    EXPECT_TRUE(object.SetMember(&other, nullptr, &deleteMember));
    EXPECT_EQ(object.GetRef(), 7);
    EXPECT_TRUE(deleteMember);
}

TEST_F(TypeRegistryTest, RootDefaultsReportFalse)
{
    MvObject object;
    // Filled beforehand to show that a failing ToString leaves its output argument untouched.
    QString text = "kept";
    MvRapObjectList list;
    EXPECT_FALSE(object.FromString("x"));
    EXPECT_FALSE(object.ToString(text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(object.HasResource());
    EXPECT_FALSE(object.GetResourceName(text));
    EXPECT_FALSE(object.SetResourceName("x"));
    EXPECT_FALSE(object.LoadResource(nullptr));
    EXPECT_FALSE(object.AddObjects(list));
    EXPECT_FALSE(object.AddObject(nullptr));
    EXPECT_EQ(object.GetType(), 0);
    std::unique_ptr<MvObject> clone(object.Clone());
    EXPECT_EQ(clone->GetRef(), -1);
}

}  // namespace
