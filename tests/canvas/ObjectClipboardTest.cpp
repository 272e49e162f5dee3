// The object clipboard: copies of the selection pasted through the undo
// history, repeating containers renamed, the pasted clones selected; and
// what a report edited that way keeps through a save.

#include "CanvasTestSupport.h"

#include "MvComplex.h"
#include "MvShapes.h"
#include "MvText.h"
#include "ObjectListSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <algorithm>
#include <tuple>

namespace {

class ObjectClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = MakeViewerCanvas(900, 1200);
        view->viewport()->grab();
    }

    template <typename T = MvFillRect>
    T* Add(int band, int l, int t, int r, int b, const QString& parent = QString())
    {
        T* object = AddObject<T>(*view, band, l, t, r, b);
        if (!parent.isNull())
            object->ComplexParent.value = parent;
        return object;
    }
    MvComplex* AddComplex(const QString& name, int band, int l, int t, int r, int b)
    {
        auto* complex = Add<MvComplex>(band, l, t, r, b);
        complex->ComplexName.value = name;
        return complex;
    }

    MvRapObjectList::iterator Place(MvRapObject* object)
    {
        MvRapObjectList& list = view->Objects()->Objects();
        return std::find_if(list.begin(), list.end(), [object](const auto& o) { return o.get() == object; });
    }
    void Select(std::initializer_list<MvRapObject*> objects)
    {
        MvSelectionManager& s = view->Selection();
        s.DeselectAll();
        if (objects.size() == 1) {
            s.SelectObject(Place(*objects.begin()));
            return;
        }
        for (MvRapObject* o : objects)
            s.AddToSelection(Place(o));
        s.AddSelectionHandles();
    }
    std::vector<MvRapObject*> Selected()
    {
        std::vector<MvRapObject*> selected;
        for (const MvSelectionEntry& e : view->Selection().MultiSelection())
            selected.push_back(e.object->get());
        return selected;
    }
    std::vector<MvRapObject*> Objects() const { return Pointers(view->Objects()->Objects()); }
    // The containers of a name, and the objects that name one as their container.
    std::vector<MvRapObject*> Named(const QString& name) const { return With(&MvRapObject::ComplexName, name); }
    std::vector<MvRapObject*> MembersOf(const QString& name) const
    {
        return With(&MvRapObject::ComplexParent, name);
    }
    std::vector<MvRapObject*> With(MvString MvRapObject::*field, const QString& name) const
    {
        std::vector<MvRapObject*> found;
        for (MvRapObject* o : Objects())
            if ((o->*field).value == name)
                found.push_back(o);
        return found;
    }

    GlobalsGuard globals;
    std::unique_ptr<MvPaginorView> view;
};

}  // namespace

TEST_F(ObjectClipboardTest, ARectanglePastedTwiceLiesTwiceAtTheOffsetEachPasteItsOwnUndo)
{
    MvRapObject* original = Add(BandBody, 1000, 1000, 2000, 1500);
    Select({original});
    view->Copy();
    view->Paste();
    view->Paste();
    const std::vector<MvRapObject*> all = Objects();
    ASSERT_EQ(all.size(), 3u);
    for (MvRapObject* clone : {all[1], all[2]}) {
        EXPECT_TRUE(ExactCast<MvFillRect>(clone));
        EXPECT_EQ(PosOf(*clone), ModelRect(1200, 1500, 2200, 2000));
        EXPECT_EQ(clone->Localization.value, BandBody);
        // A plain object stays one: no container name from an empty one.
        EXPECT_EQ(clone->ComplexName.value, "");
        EXPECT_EQ(clone->ComplexParent.value, "");
    }
    EXPECT_EQ(PosOf(*original), ModelRect(1000, 1000, 2000, 1500));
    // The last paste is the selection.
    EXPECT_EQ(Selected(), std::vector<MvRapObject*>{all[2]});
    view->Undo();
    EXPECT_EQ(Objects(), (std::vector<MvRapObject*>{all[0], all[1]}));
    view->Undo();
    EXPECT_EQ(Objects(), std::vector<MvRapObject*>{original});
}

TEST_F(ObjectClipboardTest, AContainerPastedIsRenamedWithItsMembersAndKeepsTheOriginalsMembers)
{
    MvComplex* rows = AddComplex("Rows", BandBody, 0, 0, 8000, 4000);
    MvRapObject* a = Add(BandBody, 1000, 1000, 2000, 1500, "Rows");
    MvRapObject* b = Add<MvText>(BandBody, 3000, 1000, 5000, 1500, "Rows");
    // Selected members first: the paste's undo must still find the names.
    Select({a, b, rows});
    view->Copy();
    view->Paste();
    ASSERT_EQ(Named("Rows_1").size(), 1u);
    EXPECT_EQ(PosOf(*Named("Rows_1")[0]), ModelRect(200, 500, 8200, 4500));
    EXPECT_EQ(MembersOf("Rows_1").size(), 2u);
    // The pasted container lies over the original members: they stay where they belong.
    EXPECT_EQ(MembersOf("Rows"), (std::vector<MvRapObject*>{a, b}));
    EXPECT_EQ(Selected().size(), 3u);

    view->Paste();
    ASSERT_EQ(Named("Rows_1_2").size(), 1u);
    EXPECT_EQ(MembersOf("Rows_1_2").size(), 2u);
    EXPECT_EQ(MembersOf("Rows_1").size(), 2u);

    // Undone and redone, the pasted members still name their container.
    view->Undo();
    EXPECT_TRUE(Named("Rows_1_2").empty());
    EXPECT_TRUE(MembersOf("Rows_1_2").empty());
    view->Redo();
    EXPECT_EQ(Named("Rows_1_2").size(), 1u);
    EXPECT_EQ(MembersOf("Rows_1_2").size(), 2u);
    EXPECT_EQ(Objects().size(), 9u);
}

TEST_F(ObjectClipboardTest, AMemberPastedWithoutItsContainerIsAPlainObject)
{
    AddComplex("Rows", BandBody, 0, 0, 8000, 4000);
    MvRapObject* member = Add(BandBody, 1000, 1000, 2000, 1500, "Rows");
    Select({member});
    view->Copy();
    view->Paste();
    MvRapObject* pasted = Objects().back();
    EXPECT_EQ(pasted->ComplexParent.value, "");
    EXPECT_EQ(pasted->ComplexName.value, "");
    EXPECT_EQ(member->ComplexParent.value, "Rows");
}

TEST_F(ObjectClipboardTest, PastedObjectsJoinTheirBandsAndAreTheSelection)
{
    MvRapObject* header = Add(BandHeader, 1000, 100, 2000, 600);
    MvRapObject* body = Add(BandBody, 1000, 1000, 2000, 1500);
    MvRapObject* footer = Add(BandFooter, 1000, 100, 2000, 600);
    Select({body, header, footer});
    view->Copy();
    view->Paste();
    const std::vector<MvRapObject*> all = Objects();
    ASSERT_EQ(all.size(), 6u);
    const int bands[] = {BandHeader, BandHeader, BandFooter, BandFooter, BandBody, BandBody};
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->Localization.value, bands[i]) << i;
    EXPECT_EQ(all[0], header);
    EXPECT_EQ(all[2], footer);
    EXPECT_EQ(all[4], body);
    // The clones, not the last objects of the list.
    std::vector<MvRapObject*> selected = Selected();
    std::sort(selected.begin(), selected.end());
    std::vector<MvRapObject*> clones = {all[1], all[3], all[5]};
    std::sort(clones.begin(), clones.end());
    EXPECT_EQ(selected, clones);

    // Delete removes them all in one step, and one Undo brings them back.
    view->Selection().DeleteSelected();
    EXPECT_EQ(Objects(), (std::vector<MvRapObject*>{header, footer, body}));
    view->Undo();
    EXPECT_EQ(Objects().size(), 6u);
}

TEST_F(ObjectClipboardTest, CopyWithNothingSelectedEmptiesTheClipboard)
{
    MvRapObject* original = Add(BandBody, 1000, 1000, 2000, 1500);
    Select({original});
    view->Copy();
    view->DeselectAll();
    view->Copy();
    view->Paste();
    EXPECT_EQ(Objects(), std::vector<MvRapObject*>{original});
    EXPECT_FALSE(view->HasUndo());
}

TEST_F(ObjectClipboardTest, TextsCopiedIntoTheNextReportTakeTheirFontsAlong)
{
    MvFontAttr font;
    font.FontName.value = QStringLiteral("DejaVu Serif");
    font.FontSize.value = 14;
    auto* text = Add<MvText>(BandBody, 1000, 1000, 6000, 2000);
    text->AppendRun(QStringLiteral("Copied words"), &*view->Objects()->FindOrAddFont(font, nullptr),
                    view->Objects(), -1);
    Select({text});
    view->Copy();
    // Another report: the clipboard survives it.
    view->ClearObjects();
    ASSERT_TRUE(view->Objects()->Fonts().empty());
    view->Paste();
    ASSERT_EQ(Objects().size(), 1u);
    auto* pasted = ExactCast<MvText>(Objects()[0]);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetText(), "Copied words");
    ASSERT_EQ(view->Objects()->Fonts().size(), 1u);
    const MvFontAttr* entry = &view->Objects()->Fonts().front();
    for (const MvTxtAtom& atom : pasted->Atoms)
        EXPECT_EQ(atom.FontEntry, entry);
}

namespace {

// What identifies an object across a save.
using Description = std::tuple<int, int, QRect, QString, QString>;

void Sort(std::vector<Description>& all)
{
    auto key = [](const Description& d) {
        const QRect& r = std::get<2>(d);
        return std::make_tuple(std::get<0>(d), std::get<1>(d), r.left(), r.top(), r.right(),
                               r.bottom(), std::get<3>(d), std::get<4>(d));
    };
    std::sort(all.begin(), all.end(),
              [&](const Description& a, const Description& b) { return key(a) < key(b); });
}

std::vector<Description> Describe(const MvRapObjectList& list)
{
    std::vector<Description> all;
    for (const auto& o : list)
        all.emplace_back(o->GetType(), o->Localization.value, o->Pos.ToQRect(), o->ComplexName.value,
                         o->ComplexParent.value);
    Sort(all);
    return all;
}

}  // namespace

TEST_F(ObjectClipboardTest, AReportWithPastedRenamedAndDeletedContainersKeepsEveryObjectThroughASave)
{
    MvComplex* rows = AddComplex("Rows", BandBody, 0, 0, 8000, 4000);
    MvRapObject* r1 = Add(BandBody, 1000, 1000, 2000, 1500, "Rows");
    Add(BandBody, 3000, 1000, 5000, 1500, "Rows");
    MvComplex* items = AddComplex("Items", BandBody, 0, 6000, 8000, 9000);
    Add(BandBody, 1000, 7000, 2000, 7500, "Items");
    MvComplex* lines = AddComplex("Lines", BandHeader, 0, 0, 8000, 1000);
    MvRapObject* line = Add<MvLine>(BandHeader, 100, 100, 7000, 100, "Lines");
    // A container inside another, with a member of its own.
    MvComplex* inner = AddComplex("Inner", BandBody, 500, 2000, 7000, 3500);
    inner->ComplexParent.value = "Rows";
    Add(BandBody, 600, 2100, 900, 2400, "Inner");
    Add(BandBody, 10000, 10000, 12000, 11000);
    // A header object inside a body container's rectangle is its member too.
    Add(BandHeader, 100, 100, 500, 500, "Rows");

    // Pasted: the container with its members, and a member alone.
    Select({rows, r1});
    view->Copy();
    view->Paste();
    Select({line});
    view->Copy();
    view->Paste();
    // Renamed without its members following: they are strays now.
    items->ComplexName.value = "Goods";
    // Deleted: its members become plain objects.
    Select({lines});
    view->Selection().DeleteSelected();
    ASSERT_EQ(Objects().size(), 13u);

    std::vector<Description> expected = Describe(view->Objects()->Objects());
    // A stray is saved as a plain object.
    for (Description& d : expected)
        if (std::get<4>(d) == "Items")
            std::get<4>(d) = "";
    Sort(expected);

    QTemporaryDir dir;
    const QString path = dir.filePath("edited.mvr");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WriteCanvasReport(*view, file, path, QStringLiteral("mvedit")));
    file.close();
    // The canvas itself is not changed by the save.
    EXPECT_EQ(MembersOf("Items").size(), 1u);

    auto reread = MakeViewerCanvas(900, 1200);
    ASSERT_EQ(LoadReportForEditor(*reread, path, QStringLiteral("mvedit")), MvLoadOutcome::Loaded);
    EXPECT_EQ(reread->Objects()->Objects().size(), 13u);
    EXPECT_EQ(Describe(reread->Objects()->Objects()), expected);
    // Read back in band order, though members come in behind their container.
    std::vector<int> bands;
    for (MvRapObject* o : Pointers(reread->Objects()->Objects()))
        bands.push_back(o->Localization.value);
    EXPECT_TRUE(std::is_sorted(bands.begin(), bands.end()));
}
