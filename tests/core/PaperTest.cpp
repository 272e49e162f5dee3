/*
 * Pins the stored form and the behaviour of a paper description: its binary and XML layout, its
 * binding to received values, the table of sizes and its effect on a QPrinter. The binary tests
 * write a paper to bytes, read them into an object that holds other values, and compare fields and
 * bytes. The rows of g_PaperSizes are shared data: tests copy a row into a paper, and
 * ApplyToPrinter picks the sheet by the index the row carries. The printer tests share a fixture,
 * and their loops restore its starting state before each call.
 */
#include "MvPaper.h"
#include "MvTypeRegistry.h"
#include "MvValues.h"
#include "ObjectBytes.h"

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <memory>
#include <typeinfo>

// The 58 bytes are 1 for the paper, 25 for its size (1 + 3 * 5 + 9 for the name), 20 for the four
// margins, 2 for the flag and 10 for header and footer. The length before the name counts bytes,
// not characters: "A4" is two 16-bit units, so 4.
TEST(PaperBinaryTest, DefaultPaperIsFiftyEightBytes)
{
    MvPaper paper;
    const QByteArray bytes = ToBytes(paper);
    EXPECT_EQ(bytes.size(), 58);
    EXPECT_EQ(bytes.toHex(), QByteArray("65"
                                        "65" "6500000003" "65000000d2" "6500000129"
                                        "6500000004" "00410034"  // "A4"
                                        "6500000019" "6500000019" "6500000019" "6500000019"
                                        "6501"
                                        "650000000c" "650000000c"));

    // The target starts with values unlike the defaults, so a field that the read skipped would
    // show up below instead of matching by chance.
    MvPaper back;
    back.Size = g_PaperSizes[0];
    back.LeftMargin.value = 3;
    back.IsPortrait.value = false;
    back.FooterSize.value = 0;
    ASSERT_TRUE(FromBytes(bytes, back));
    EXPECT_EQ(back.Size.Index.value, 3);
    EXPECT_EQ(back.Size.SizeX.value, 210);
    EXPECT_EQ(back.Size.SizeY.value, 297);
    EXPECT_EQ(back.Size.Name.value, QStringLiteral("A4"));
    EXPECT_EQ(back.LeftMargin.value, 25);
    EXPECT_EQ(back.BottomMargin.value, 25);
    EXPECT_TRUE(back.IsPortrait.value);
    EXPECT_EQ(back.HeaderSize.value, 12);
    EXPECT_EQ(back.FooterSize.value, 12);
    EXPECT_EQ(ToBytes(back), bytes);
}

TEST(PaperBinaryTest, TruncatedPaperFails)
{
    MvPaper paper;
    const QByteArray bytes = ToBytes(paper);
    // Lengths 0 to 57 are tried, so a cut inside a number, inside the name or between two members
    // must be reported as a failed read.
    for (int n = 0; n < bytes.size(); ++n) {
        MvPaper back;
        EXPECT_FALSE(FromBytes(bytes.left(n), back)) << n;
    }
}

// Ids 4 and 2 are bound through the members. Id 9 belongs to the paper itself, and the received
// paper with that id has a right margin of 1; the margin read back is still 25, so it was not
// taken over.
TEST(PaperBindingTest, MembersBindButNotThePaperAsAWhole)
{
    MvPaper stored;
    stored.SetRef(9);
    stored.LeftMargin.SetRef(4);
    stored.Size.SetRef(2);
    MvRaport report;
    auto* margin = new MvInt(10);
    margin->SetRef(4);
    Receive(report, margin);
    auto* paper = new MvPaper;
    paper->SetRef(9);
    paper->RightMargin.value = 1;
    Receive(report, paper);
    auto* size = new MvPaperSize(g_PaperSizes[0]);
    size->SetRef(2);
    Receive(report, size);

    MvPaper back;
    ASSERT_TRUE(FromBytes(ToBytes(stored), back, &report));
    EXPECT_EQ(back.LeftMargin.value, 10);
    EXPECT_EQ(back.RightMargin.value, 25);
    EXPECT_EQ(back.Size.Name.value, QStringLiteral("Letter"));
}

TEST(PaperSizeTableTest, Rows)
{
    struct Row
    {
        const char* name;
        int x, y;
    } rows[] = {{"Letter", 216, 279}, {"Legal", 216, 356}, {"Executive", 185, 267},
                {"A4", 210, 297},     {"A5", 148, 210},    {"B5", 182, 257},
                {"A0", 76, 127},      {"A1", 102, 152},    {"A2", 127, 203},
                {"A3", 100, 150},     {"A6", 105, 148}};
    // Fatal on purpose: the loop indexes rows by the table's size and would run past the array if
    // the table were longer.
    ASSERT_EQ(g_PaperSizes.size(), std::size(rows));
    for (int i = 0; i < int(g_PaperSizes.size()); ++i) {
        const MvPaperSize& size = g_PaperSizes[i];
        // A row's stored index equals its place in the table. ApplyToPrinter relies on the index,
        // so inserting or reordering rows changes what stored papers print on.
        EXPECT_EQ(size.Index.value, i);
        EXPECT_EQ(size.Name.value, QLatin1String(rows[i].name));
        EXPECT_EQ(size.SizeX.value, rows[i].x) << rows[i].name;
        EXPECT_EQ(size.SizeY.value, rows[i].y) << rows[i].name;
    }
    // Choosing a row copies it whole.
    MvPaper paper;
    paper.Size = g_PaperSizes[0];
    EXPECT_EQ(paper.Size.Index.value, 0);
    EXPECT_EQ(paper.Size.SizeX.value, 216);
    EXPECT_EQ(paper.Size.SizeY.value, 279);
    EXPECT_EQ(paper.Size.Name.value, QStringLiteral("Letter"));
}

class ApplyToPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        // Tabloid is the sheet of no table row, so a page size that was left alone can be told
        // from one that was set.
        printer.setPageSize(QPageSize(QPageSize::Tabloid));
    }
    // Declared before the printer and so destroyed after it: the directory outlives the printer
    // that names a file in it.
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(ApplyToPrinterTest, EveryTableRow)
{
    const QPageSize::PageSizeId expected[] = {
        QPageSize::Letter, QPageSize::Legal, QPageSize::ExecutiveStandard, QPageSize::A4,
        QPageSize::A5,     QPageSize::JisB5, QPageSize::A0,                QPageSize::A1,
        QPageSize::A2,     QPageSize::A3,    QPageSize::A6};
    for (int index = 0; index < int(std::size(expected)); ++index) {
        // googletest has run SetUp once already, but ApplyToPrinter clears the output file name
        // and changes the page size, so later rounds need the starting state again.
        SetUp();
        MvPaper paper;
        paper.Size = g_PaperSizes[index];
        EXPECT_TRUE(paper.ApplyToPrinter(&printer));
        EXPECT_EQ(printer.pageLayout().pageSize().id(), expected[index]) << index;
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        EXPECT_TRUE(printer.outputFileName().isEmpty()) << index;
        // Rows 6 to 9 carry small sizes but print on the sheet of their name;
        // the others print on a sheet of their own millimetres.
        if (index < 6 || index > 9) {
            // The table holds whole millimetres, hence the tolerance: Letter is 215.9 by 279.4 mm
            // and its row says 216 by 279.
            const QSizeF mm = QPageSize(expected[index]).size(QPageSize::Millimeter);
            EXPECT_NEAR(mm.width(), g_PaperSizes[index].SizeX.value, 1.0) << index;
            EXPECT_NEAR(mm.height(), g_PaperSizes[index].SizeY.value, 1.0) << index;
        }
    }
}

TEST_F(ApplyToPrinterTest, IndexOutsideTableKeepsPageSize)
{
    // The table ends at index 10, so 11 is the first value past it. The call still succeeds, turns
    // the page and clears the file name; just the sheet stays as it was.
    for (int index : {11, -1, 1000}) {
        SetUp();
        MvPaper paper;
        paper.Size.Index.value = index;
        paper.IsPortrait.value = false;
        EXPECT_TRUE(paper.ApplyToPrinter(&printer));
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Tabloid) << index;
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape) << index;
        EXPECT_TRUE(printer.outputFileName().isEmpty()) << index;
    }
}

TEST_F(ApplyToPrinterTest, LandscapeKeepsStoredSizes)
{
    MvPaper paper;
    paper.IsPortrait.value = false;
    paper.ApplyToPrinter(&printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    // Landscape is carried by the orientation alone. Width and height are not swapped, in the
    // paper or in the choice of sheet.
    EXPECT_EQ(paper.Size.SizeX.value, 210);
    EXPECT_EQ(paper.Size.SizeY.value, 297);
}

TEST(PaperSetMemberTest, NamesAndTypes)
{
    MvPaper paper;
    // The members below live on the stack, and the flag must still be true after the last call,
    // whether a member was accepted or refused.
    bool deleteMember = true;
    MvPaperSize letter(g_PaperSizes[0]);
    letter.SetName(QStringLiteral("Size"));
    EXPECT_TRUE(paper.SetMember(&letter, nullptr, &deleteMember));
    EXPECT_EQ(paper.Size.Name.value, QStringLiteral("Letter"));

    MvPaper notASize;
    notASize.SetName(QStringLiteral("Size"));
    EXPECT_FALSE(paper.SetMember(&notASize, nullptr, &deleteMember));
    // An int is not converted to a flag. Had it been taken, its 0 would have turned the paper to
    // landscape.
    MvInt portrait(0);
    portrait.SetName(QStringLiteral("IsPortrait"));
    EXPECT_FALSE(paper.SetMember(&portrait, nullptr, &deleteMember));
    EXPECT_TRUE(paper.IsPortrait.value);
    MvInt footer(20);
    footer.SetName(QStringLiteral("FooterSize"));
    EXPECT_TRUE(paper.SetMember(&footer, nullptr, &deleteMember));
    EXPECT_EQ(paper.FooterSize.value, 20);
    MvInt unknown(1);
    unknown.SetName(QStringLiteral("Margin"));
    EXPECT_FALSE(paper.SetMember(&unknown, nullptr, &deleteMember));

    MvPaperSize size;
    MvString name(QStringLiteral("Mine"));
    name.SetName(QStringLiteral("Name"));
    EXPECT_TRUE(size.SetMember(&name, nullptr, &deleteMember));
    MvString sizeX(QStringLiteral("5"));
    sizeX.SetName(QStringLiteral("SizeX"));
    EXPECT_FALSE(size.SetMember(&sizeX, nullptr, &deleteMember));
    EXPECT_EQ(size.Name.value, QStringLiteral("Mine"));
    EXPECT_EQ(size.SizeX.value, 0);
    EXPECT_TRUE(deleteMember);
}

TEST(PaperXmlTest, MemberOrder)
{
    MvPaper paper;
    // The whole text is compared, so a change in member order, element names or nesting fails
    // here. The order is that of the binary form.
    EXPECT_EQ(ToXml(paper),
              "<MvPaper><Size><MvPaperSize><Index><int>3</int></Index><SizeX><int>210</int></SizeX>"
              "<SizeY><int>297</int></SizeY><Name><string>A4</string></Name></MvPaperSize></Size>"
              "<LeftMargin><int>25</int></LeftMargin><RightMargin><int>25</int></RightMargin>"
              "<TopMargin><int>25</int></TopMargin><BottomMargin><int>25</int></BottomMargin>"
              "<IsPortrait><boolean>true</boolean></IsPortrait>"
              "<HeaderSize><int>12</int></HeaderSize><FooterSize><int>12</int></FooterSize></MvPaper>");
}

TEST(PaperCopyTest, FactoryCloneAndAssign)
{
    for (int code : {12, 19}) {
        std::unique_ptr<MvObject> object(CreateObject(code));
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetType(), code);
        object->SetRef(3);
        std::unique_ptr<MvObject> clone(object->Clone());
        // The dynamic types are compared because a Clone inherited from a base class would return
        // an object of the wrong type.
        EXPECT_EQ(typeid(*clone), typeid(*object));
        EXPECT_EQ(ToBytes(*clone), ToBytes(*object));
    }
    MvPaper source;
    source.Size = g_PaperSizes[10];
    source.TopMargin.value = 5;
    source.IsPortrait.value = false;
    MvPaper target;
    target.Assign(source);
    EXPECT_EQ(ToBytes(target), ToBytes(source));
    // The current paper of the GUI programs starts as the default paper.
    MvPaper fresh;
    // Compares a global object, so it holds as long as nothing run earlier in the same process has
    // changed the current paper.
    EXPECT_EQ(ToBytes(g_CurrentPaper), ToBytes(fresh));
}
