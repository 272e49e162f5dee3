/*
 * Exercises how values received for a report are bound, stored and looked up again. An MvData set,
 * an MvTable or an MvDataRow is offered each item through SetMember together with a report whose
 * parameter list turns names into ids: a matching value loses its name and takes the id, a table
 * keeps its name, and the rest is dropped. MvReceivedData then holds the set, merges later sets
 * into it and answers look-ups within a current scope. The last tests show stored objects picking
 * up such values when read for execution, and very deep data being deleted.
 */
#include "MvData.h"
#include "MvExeAttr.h"
#include "MvRaport.h"
#include "MvReceivedData.h"
#include "MvValues.h"
#include "ObjectBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Hands back the same pointer with its own type, so an object can be created, named and passed on
// in one expression. Ownership stays with the caller until a receiver clears the delete flag.
template <typename T>
T* Named(T* object, const char* name)
{
    object->SetName(QString::fromLatin1(name));
    return object;
}

// A report with the parameters b (Id 7) and v (Id 9), and the reader's
// delete contract: the flag is set before every SetMember and the member is
// deleted when it is still set afterwards.
class ReceivedDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddParameter("b", 7);
        AddParameter("v", 9);
    }

    // Appends to the report's executable attributes, the list that ParameterIdByName searches.
    // GoogleTest builds a new fixture for each test, so the parameter c that one test adds is
    // unknown to the others.
    void AddParameter(const char* name, int id)
    {
        MvRaportParameter parameter;
        parameter.Name = QString::fromLatin1(name);
        parameter.Id = id;
        report.GetExeAttr().Parameters().push_back(parameter);
    }

    // The result alone does not tell whether the member was kept: an unknown name is dropped and
    // still gives true. Tests therefore check ChildCount as well, and must not touch the pointer
    // again after a drop, because it has been deleted here.
    bool Give(MvObject& receiver, MvObject* member)
    {
        bool deleteMember = true;
        const bool ok = receiver.SetMember(member, &report, &deleteMember);
        if (deleteMember)
            delete member;
        return ok;
    }

    MvRaport report;
};

TEST_F(ReceivedDataTest, ItemsBindByNameAndUnknownOnesAreDropped)
{
    MvData set;
    EXPECT_TRUE(Give(set, Named(new MvInt(1), "a")));
    EXPECT_TRUE(Give(set, Named(new MvString(QStringLiteral("x")), "b")));
    // A null member is the refused case, in contrast to the dropped item above, which counts as
    // handled. The delete flag may be null here too.
    EXPECT_FALSE(set.SetMember(nullptr, &report, nullptr));

    ASSERT_EQ(set.ChildCount(), 1);
    auto* bound = ExactCast<MvString>(set.Child(0));
    ASSERT_NE(bound, nullptr);
    EXPECT_TRUE(bound->GetName().isEmpty());
    EXPECT_EQ(bound->GetRef(), 7);
    EXPECT_EQ(bound->value, QStringLiteral("x"));
    EXPECT_EQ(set.FindByName(QStringLiteral("b")), nullptr);

    // An invalid non-null start value, never dereferenced, so a look-up that failed to write its
    // output would show. Id 9 is a known parameter that received no value: the miss must also
    // reset the pointer left by the hit on id 7.
    MvObject* found = reinterpret_cast<MvObject*>(1);
    EXPECT_TRUE(set.FindById(7, &found));
    EXPECT_EQ(found, bound);
    EXPECT_FALSE(set.FindById(9, &found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(ReceivedDataTest, WithoutReportEveryValueIsDropped)
{
    MvData set;
    // The flag starts out false, against the usual contract, so the true found afterwards can only
    // have been written by SetMember. The value lives on the stack and is not passed through Give,
    // which would delete it.
    bool deleteMember = false;
    MvInt value(1);
    // A name the fixture's report does know, so it is the null report that causes the drop and not
    // an unmatched name.
    value.SetName(QStringLiteral("b"));
    EXPECT_TRUE(set.SetMember(&value, nullptr, &deleteMember));
    EXPECT_TRUE(deleteMember);
    EXPECT_EQ(set.ChildCount(), 0);
}

TEST_F(ReceivedDataTest, TablesKeepTheirNameAndBindTheValuesOfTheirRows)
{
    auto* table = Named(new MvTable, "t");
    for (int i = 0; i < 2; ++i) {
        auto* row = Named(new MvDataRow, "r");
        // Only this value survives in the row. The parameter v turns it into id 9, while w matches
        // no parameter and is dropped. The two rows end up holding 10 and 11.
        EXPECT_TRUE(Give(*row, Named(new MvInt(10 + i), "v")));
        EXPECT_TRUE(Give(*row, Named(new MvInt(20 + i), "w")));
        EXPECT_TRUE(Give(*row, Named(new MvDataRow, "inner")));  // a row in a row is dropped
        EXPECT_TRUE(Give(*table, row));
    }
    // A value given straight to the table is bound like one in a row, but it is kept among the
    // table's children, apart from its rows.
    EXPECT_TRUE(Give(*table, Named(new MvString(QStringLiteral("s")), "b")));

    MvData set;
    EXPECT_TRUE(Give(set, table));
    EXPECT_TRUE(Give(set, Named(new MvDataRow, "r")));  // a row outside a table is dropped

    ASSERT_EQ(set.ChildCount(), 1);
    EXPECT_EQ(set.FindByName(QStringLiteral("t")), table);
    // Tables are found by name and not by id, so the reference stays at -1, the value that stands
    // for no id.
    EXPECT_EQ(table->GetRef(), -1);
    ASSERT_EQ(table->RowCount(), 2);
    EXPECT_EQ(table->ChildCount(), 1);  // the bound string, not the rows
    for (int i = 0; i < 2; ++i) {
        MvDataRow* row = table->Row(i);
        ASSERT_EQ(row->ChildCount(), 1);
        MvObject* item = nullptr;
        ASSERT_TRUE(row->FindById(9, &item));
        EXPECT_EQ(ExactCast<MvInt>(item)->value, 10 + i);
    }
    // Look-ups see direct children only.
    MvObject* item = nullptr;
    EXPECT_FALSE(set.FindById(9, &item));
}

// A row keeps its bound plain strings packed until something must see them
// as objects or another kind of item arrives. Whatever the row received, and
// however it comes to be made of objects, every look-up answers as it would
// for the same items held as objects from the start.
TEST_F(ReceivedDataTest, RowsAnswerAlikePackedAndAsObjects)
{
    AddParameter("c", 11);
    // Text can be stored packed, the others force objects. Plain is a bare MvObject, which binds
    // by name like a value, and Table is the one kind kept without a matching parameter.
    enum class Kind { Text, Int, Plain, Table };
    struct Item
    {
        const char* name;
        Kind kind = Kind::Text;
        // Texts only: null for a text never set.
        std::optional<QString> text;
    };
    const auto text = [](const char* name, QString value) { return Item{name, Kind::Text, value}; };
    const auto unset = [](const char* name) { return Item{name, Kind::Text, std::nullopt}; };
    const auto of = [](const char* name, Kind kind) { return Item{name, kind, std::nullopt}; };
    // Here b, v and c stand for ids 7, 9 and 11. No parameter is called a or t: an item named a
    // disappears, while the table t stays under its name. The cases vary where a non-text item
    // arrives among the texts, since that is what ends the packed form.
    const struct
    {
        const char* what;
        std::vector<Item> items;
    } cases[] = {
        {"strings only", {text("b", "x"), text("c", "yy"), text("v", "zzz")}},
        {"an int after strings", {text("b", "x"), of("v", Kind::Int), text("c", "z")}},
        {"an int before strings", {of("v", Kind::Int), text("b", "x"), text("c", "z")}},
        {"the same id twice", {text("b", "first"), text("c", "c"), text("b", "second")}},
        {"null and empty values", {unset("b"), text("c", QStringLiteral("")), text("v", "v")}},
        {"names no parameter has", {text("a", "dropped"), text("b", "x"), of("a", Kind::Int)}},
        {"texts beyond Latin-1",
         {text("b", QStringLiteral("Gr\u00fc\u00dfe \u20ac")), text("c", QStringLiteral("\u00e9"))}},
        {"a table in a row", {text("b", "x"), of("t", Kind::Table), text("c", "y")}},
        {"a member object", {text("b", "x"), of("c", Kind::Plain)}},
        {"nothing", {}},
        {"a long row", [&] {
             // Far more than a row's few values: the block grows by doubling.
             std::vector<Item> many;
             // Names rotate through b, c and v, and lengths vary from one to seven repeats. For i
             // = 8 the remainder 2 picks v, and the text "value 8 " is repeated twice.
             for (int i = 0; i < 300; ++i)
                 many.push_back(text(i % 3 == 0 ? "b" : i % 3 == 1 ? "c" : "v",
                                     QStringLiteral("value %1 ").arg(i).repeated(i % 7 + 1)));
             many.push_back(text("c", QStringLiteral("\u20ac").repeated(2000)));
             return many;
         }()},
    };
    // What the row holds when the same items are objects: bound ones in order.
    struct Expected
    {
        Kind kind;
        int ref;
        std::optional<QString> text;
    };
    // An independent model of the binding rule, against which the row is checked. From a text a, a
    // text b and an int a it keeps one entry, with reference 7.
    const auto expected = [&](const std::vector<Item>& items) {
        std::vector<Expected> held;
        for (const Item& item : items) {
            int id = -1;
            // For a table the name look-up is skipped, so its id stays -1 and it is always kept.
            // The other kinds need a parameter of their name.
            if (item.kind != Kind::Table && !report.GetExeAttr().ParameterIdByName(QString::fromLatin1(item.name), id))
                continue;
            held.push_back({item.kind, id, item.text});
        }
        return held;
    };
    // Builds a new object on each call, because Give passes ownership to the row or deletes the
    // object. One item can thus be given again for every way of unpacking.
    const auto made = [](const Item& item) -> MvObject* {
        switch (item.kind) {
        case Kind::Text: return Named(new MvString(item.text.value_or(QString())), item.name);
        case Kind::Int: return Named(new MvInt(3), item.name);
        case Kind::Plain: return Named(new MvObject, item.name);
        case Kind::Table: return Named(new MvTable, item.name);
        }
        return nullptr;
    };
    // Gives every id's answer of FindStringById as the objects give it.
    const auto expectStrings = [](MvBaseData& row, const std::vector<Expected>& held, const char* when) {
        // Id 13 belongs to no parameter and -1 is what a table carries. Neither may yield a
        // string, even when the row holds a table.
        for (int id : {7, 9, 11, 13, -1}) {
            const auto first = std::find_if(held.begin(), held.end(), [&](const Expected& e) { return e.ref == id; });
            // The first item with the id decides. With an int first under id 9, FindStringById(9)
            // must fail and not search on for a text.
            const bool isText = first != held.end() && first->kind == Kind::Text;
            QString out = QStringLiteral("untouched");
            EXPECT_EQ(row.FindStringById(id, out), isText) << when << ", id " << id;
            if (isText) {
                const QString value = first->text.value_or(QString());
                EXPECT_EQ(out, value) << when << ", id " << id;
                // Qt compares a null and an empty string as equal, so the comparison above cannot
                // tell them apart. A text never set has to come back null.
                EXPECT_EQ(out.isNull(), value.isNull()) << when << ", id " << id;
            }
        }
    };
    // The ways in which a packed row comes to be made of objects.
    const std::vector<std::pair<const char*, std::function<MvBaseData&(MvDataRow&, MvDataRow&)>>> unpacking = {
        {"Child", [](MvDataRow& row, MvDataRow&) -> MvBaseData& { row.Child(0); return row; }},
        {"FindById", [](MvDataRow& row, MvDataRow&) -> MvBaseData& { MvObject* o; row.FindById(11, &o); return row; }},
        {"FindByName of no name", [](MvDataRow& row, MvDataRow&) -> MvBaseData& { row.FindByName(QString()); return row; }},
        {"MoveChildrenTo", [](MvDataRow& row, MvDataRow& other) -> MvBaseData& {
             row.MoveChildrenTo(other);
             EXPECT_EQ(row.ChildCount(), 0);
             return other;
         }},
    };
    for (const auto& c : cases) {
        for (const auto& [how, unpack] : unpacking) {
            SCOPED_TRACE(std::string(c.what) + ", made objects by " + how);
            const std::vector<Expected> held = expected(c.items);
            MvDataRow row;
            // The item count is only an upper bound, since dropped items take no place. Reserving
            // must not change ChildCount, which is compared with the kept items below.
            row.ReserveChildren(int(c.items.size()));
            for (const Item& item : c.items)
                EXPECT_TRUE(Give(row, made(item)));
            EXPECT_EQ(row.ChildCount(), int(held.size()));
            // Has to run before unpack, to get the answers of the row as it was filled. The same
            // expectations are repeated on the objects further down.
            expectStrings(row, held, "packed");
            // A name is looked for among the objects only: bound values have none.
            EXPECT_EQ(row.FindByName(QStringLiteral("b")), nullptr);
            EXPECT_EQ(row.FindByName(QStringLiteral("t")) != nullptr,
                      std::any_of(held.begin(), held.end(), [](const Expected& e) { return e.kind == Kind::Table; }));

            MvDataRow other;
            MvBaseData& objects = unpack(row, other);
            // Fatal on a mismatch, because the loop below uses one index for both the model and
            // the children.
            ASSERT_EQ(objects.ChildCount(), int(held.size()));
            for (int i = 0; i < int(held.size()); ++i) {
                MvObject* child = objects.Child(i);
                ASSERT_NE(child, nullptr) << i;
                // A second call must return the same object. Building a new one per call would
                // leave callers with different pointers for one item.
                EXPECT_EQ(child, objects.Child(i)) << i;
                EXPECT_EQ(child->GetRef(), held[i].ref) << i;
                EXPECT_EQ(child->GetName().isEmpty(), held[i].kind != Kind::Table) << i;
                const auto* value = ExactCast<MvString>(child);
                ASSERT_EQ(value != nullptr, held[i].kind == Kind::Text) << i;
                if (value) {
                    EXPECT_EQ(value->value, held[i].text.value_or(QString())) << i;
                    EXPECT_EQ(value->value.isNull(), !held[i].text.has_value() || held[i].text->isNull()) << i;
                }
                // The first item with an id is the one found, the same object each time.
                if (held[i].ref != -1) {
                    const auto first = std::find_if(held.begin(), held.end(),
                                                    [&](const Expected& e) { return e.ref == held[i].ref; });
                    MvObject* found = nullptr;
                    ASSERT_TRUE(objects.FindById(held[i].ref, &found));
                    // With the same id twice, the references held are 7, 11 and 7. For i = 2 the
                    // first match is at index 0, so the look-up must return Child(0) and not
                    // Child(2).
                    EXPECT_EQ(found, objects.Child(int(first - held.begin()))) << i;
                }
            }
            // One past the last child gives null instead of failing; for the empty row this is
            // already index 0.
            EXPECT_EQ(objects.Child(int(held.size())), nullptr);
            expectStrings(objects, held, "as objects");
            // Later items follow the objects.
            EXPECT_TRUE(Give(objects, Named(new MvString(QStringLiteral("late")), "c")));
            ASSERT_EQ(objects.ChildCount(), int(held.size()) + 1);
            EXPECT_EQ(ExactCast<MvString>(objects.Child(int(held.size())))->value, QStringLiteral("late"));
        }
    }
}

TEST_F(ReceivedDataTest, TableCursorRunsThroughTheRowsAndStaysPastTheEnd)
{
    MvTable table;
    // Both calls give null on an empty table and must leave the cursor where it is: once rows have
    // been added, NextRow still yields the second one.
    EXPECT_EQ(table.FirstRow(), nullptr);
    EXPECT_EQ(table.NextRow(), nullptr);

    MvDataRow* rows[3];
    // The loop variable is a reference to the array slot, so every new row is remembered for
    // comparison while the table takes ownership of it.
    for (MvDataRow*& row : rows) {
        row = new MvDataRow;
        ASSERT_TRUE(Give(table, row));
    }
    // The cursor starts on the first row, so NextRow alone gives the second.
    EXPECT_EQ(table.NextRow(), rows[1]);

    EXPECT_EQ(table.FirstRow(), rows[0]);
    EXPECT_EQ(table.NextRow(), rows[1]);
    EXPECT_EQ(table.NextRow(), rows[2]);
    // Asking again past the end must neither wrap around nor move the cursor; only FirstRow brings
    // it back.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table.NextRow(), nullptr);
    EXPECT_EQ(table.FirstRow(), rows[0]);

    // The calls through the base class share the table's cursor: FirstRow has just put it on the
    // first row, so this gives the second. A set is no table and answers null to both.
    MvBaseData& base = table;
    EXPECT_EQ(base.NextRow(), rows[1]);
    MvData set;
    EXPECT_EQ(set.FirstRow(), nullptr);
    EXPECT_EQ(set.NextRow(), nullptr);
}

TEST_F(ReceivedDataTest, LaterSetsAppendAndTheFirstItemWithAnIdWins)
{
    MvReceivedData received;
    MvObject* found = nullptr;
    EXPECT_FALSE(received.HasData());
    EXPECT_FALSE(received.FindById(7, &found));
    EXPECT_EQ(received.FindByName(QStringLiteral("t")), nullptr);

    auto* first = new MvData;
    Give(*first, Named(new MvString(QStringLiteral("first")), "b"));
    received.Add(first);
    EXPECT_TRUE(received.HasData());
    EXPECT_EQ(received.GetCurrent(), first);

    // The items of a later set move into the first one, in order, and the emptied set is deleted.
    // The pointer second must not be used after Add.
    auto* second = new MvData;
    Give(*second, Named(new MvString(QStringLiteral("second")), "b"));
    Give(*second, Named(new MvInt(5), "v"));
    received.Add(second);  // emptied and deleted

    EXPECT_EQ(received.GetData(), first);
    EXPECT_EQ(received.GetCurrent(), first);
    // One item of the first set and two of the second. Both strings have id 7, at index 0 and 1,
    // and the look-up returns the one at index 0.
    ASSERT_EQ(first->ChildCount(), 3);
    EXPECT_EQ(ExactCast<MvString>(first->Child(1))->value, QStringLiteral("second"));
    ASSERT_TRUE(received.FindById(7, &found));
    EXPECT_EQ(ExactCast<MvString>(found)->value, QStringLiteral("first"));
    ASSERT_TRUE(received.FindById(9, &found));
    EXPECT_EQ(ExactCast<MvInt>(found)->value, 5);
}

TEST_F(ReceivedDataTest, ScopeFollowsTheCurrentRowAndClearLeavesNone)
{
    auto* table = Named(new MvTable, "t");
    auto* row = new MvDataRow;
    // The same parameter v is bound twice: 3 inside the row and 4 directly in the set. Which one
    // id 9 finds shows which scope is searched.
    Give(*row, Named(new MvInt(3), "v"));
    Give(*table, row);
    auto* set = new MvData;
    Give(*set, table);
    Give(*set, Named(new MvInt(4), "v"));

    MvReceivedData received;
    received.Add(set);
    EXPECT_EQ(received.FindByName(QStringLiteral("t")), table);

    MvObject* found = nullptr;
    received.SetCurrent(row);
    ASSERT_TRUE(received.FindById(9, &found));
    EXPECT_EQ(ExactCast<MvInt>(found)->value, 3);
    received.SetCurrent(nullptr);  // no scope: the whole set becomes it again
    ASSERT_TRUE(received.FindById(9, &found));
    EXPECT_EQ(ExactCast<MvInt>(found)->value, 4);
    EXPECT_EQ(received.GetCurrent(), set);

    // The scope is put back on the row before clearing, so that Clear has a pointer into the
    // deleted data to reset. Left in place, it would dangle in the next look-up.
    received.SetCurrent(row);
    received.Clear();
    EXPECT_FALSE(received.HasData());
    EXPECT_EQ(received.GetCurrent(), nullptr);
    EXPECT_FALSE(received.FindById(9, &found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(ReceivedDataTest, ObjectsReadForExecutionTakeTheBoundValue)
{
    auto* set = new MvData;
    Give(*set, Named(new MvInt(42), "v"));
    report.GetReceivedData().Add(set);
    report.SetExecuteOnLoad(1);

    // The bytes carry the number 5 and the reference 9. Read for execution, the reference finds
    // the received 42, which replaces the stored number, while LastRead still reports the 5 from
    // the stream.
    MvInt stored(5);
    stored.SetRef(9);
    const QByteArray bytes = BinaryOf(stored);

    MvInt read;
    ASSERT_TRUE(ReadFrom(bytes, read, &report));
    EXPECT_EQ(read.value, 42);
    EXPECT_EQ(read.GetRef(), 9);
    EXPECT_EQ(MvInt::LastRead(), 5);

    // The received set is still there and the bytes are the same; the load flag alone decides that
    // the stored 5 is kept.
    report.SetExecuteOnLoad(0);
    MvInt editing;
    ASSERT_TRUE(ReadFrom(bytes, editing, &report));
    EXPECT_EQ(editing.value, 5);
}

}  // namespace

TEST_F(ReceivedDataTest, DeeplyNestedDataIsDeletedWithoutRecursion)
{
    // As deep as a 5 MB document of nested tables could make it, rows and
    // tables taking turns: deleted one level per frame, this would end the
    // stack long before the bottom.
    auto* set = new MvData;
    MvBaseData* inner = set;
    // Each round adds a table and a row inside it, so 200000 rounds nest 400000 objects. The table
    // is linked with AppendChild, which takes no report and binds nothing, and the row goes
    // through Give as in a normal read.
    for (int level = 0; level < 200000; ++level) {
        auto* table = Named(new MvTable, "t");
        inner->AppendChild(table);
        auto* row = new MvDataRow;
        ASSERT_TRUE(Give(*table, row));
        inner = row;
    }
    inner->AppendChild(Named(new MvString(QStringLiteral("bottom")), "s"));
    MvReceivedData received;
    received.Add(set);
    received.Clear();
    EXPECT_FALSE(received.HasData());
}
