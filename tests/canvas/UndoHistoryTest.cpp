// The undo history's own rules, with steps that only write down what they
// are asked: performing at once, transactions and groups, the order of undo
// and redo, failing steps, and who frees what.

#include "MvShapes.h"
#include "MvUndoHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the steps were asked, as "do a", "undo b", "free c".
std::vector<std::string> g_Log;
// Objects whose step fails.
std::vector<const MvRapObject*> g_Failing;

std::string NameOf(const MvRapObject* object) { return object->ComplexName.value.toStdString(); }

// The entry is logged before the verdict, so a failing step still shows up in the log.
bool LoggingStep(MvUndoHistory&, MvUndoRecord&, bool isUndo, MvRapObject* object)
{
    g_Log.push_back((isUndo ? "undo " : "do ") + NameOf(object));
    return std::find(g_Failing.begin(), g_Failing.end(), object) == g_Failing.end();
}

bool LoggingFree(MvUndoHistory&, MvUndoRecord& record, MvRapObject* object)
{
    // The name has to be read before the reset below, which deletes the object if the record owns
    // it. With nothing owned the reset does nothing, so objects held by the fixture survive.
    g_Log.push_back("free " + NameOf(object));
    record.owned.reset();
    return true;
}

// A step that takes its object over when performed, as a deletion does.
bool TakingStep(MvUndoHistory& history, MvUndoRecord& record, bool isUndo, MvRapObject* object)
{
    // Performing hands the object to the record; undoing lets go of it without deleting it. After
    // an undo the record no longer frees it, so a test has to redo the step or free the object
    // itself.
    if (!isUndo)
        record.owned.reset(object);
    else
        (void)record.owned.release();
    return LoggingStep(history, record, isUndo, object);
}

class UndoHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both lists are globals that outlive a test, so leftovers would show up in the next
        // test's log or make its steps fail.
        g_Log.clear();
        g_Failing.clear();
    }

    MvRapObject* Named(const char* name)
    {
        auto object = std::make_unique<MvFillRect>();
        object->ComplexName.value = QString::fromLatin1(name);
        objects.push_back(std::move(object));
        return objects.back().get();
    }

    // Returns the entries since the last call and empties g_Log by the swap. Some tests drop the
    // result, just to keep their setup steps out of the next comparison.
    std::vector<std::string> Log()
    {
        std::vector<std::string> log;
        log.swap(g_Log);
        return log;
    }

    // Declared before history and so destroyed after it: the objects its records point at still
    // exist when the history goes.
    std::vector<std::unique_ptr<MvRapObject>> objects;
    MvUndoHistory history;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(UndoHistoryTest, AddingPerformsAtOnceAndUndoRedoGoStepByStep)
{
    MvRapObject* a = Named("a");
    MvRapObject* b = Named("b");
    EXPECT_TRUE(history.Add(LoggingStep, LoggingFree, a));
    EXPECT_TRUE(history.AddWithData(LoggingStep, LoggingFree, b, MvColor(QColor(1, 2, 3), false)));
    EXPECT_EQ(Log(), (Lines{"do a", "do b"}));
    ASSERT_EQ(history.UndoList().size(), 2u);
    // Additions outside a group get different transactions, so the undo calls below take back b
    // and a one at a time.
    EXPECT_NE(history.UndoList().front().transaction, history.UndoList().back().transaction);
    const MvColor* kept = std::get_if<MvColor>(&history.UndoList().back().data);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Color.ToQColor(), QColor(1, 2, 3));

    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(history.Undo());
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(Log(), (Lines{"undo b", "undo a"}));
    EXPECT_FALSE(history.HasUndo());
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(Log(), (Lines{"do a"}));
    EXPECT_TRUE(history.HasUndo());
    EXPECT_TRUE(history.HasRedo());
}

TEST_F(UndoHistoryTest, AGroupIsUndoneLastFirstAndRedoneFirstFirst)
{
    MvRapObject* a = Named("a");
    MvRapObject* b = Named("b");
    MvRapObject* c = Named("c");
    MvRapObject* d = Named("d");
    history.Add(LoggingStep, LoggingFree, a);
    const int group = history.BeginGroup();
    history.Add(LoggingStep, LoggingFree, b);
    history.Add(LoggingStep, LoggingFree, c);
    history.EndGroup();
    EXPECT_EQ(history.UndoList().back().transaction, group);
    // Groups do not nest: a second one opens a transaction of its own.
    history.BeginGroup();
    // No EndGroup came before this call, yet the single one below is enough to close the group.
    history.BeginGroup();
    history.Add(LoggingStep, LoggingFree, d);
    history.EndGroup();
    EXPECT_NE(history.UndoList().back().transaction, group);
    Log();

    history.Undo();
    EXPECT_EQ(Log(), (Lines{"undo d"}));
    history.Undo();
    EXPECT_EQ(Log(), (Lines{"undo c", "undo b"}));
    history.Redo();
    EXPECT_EQ(Log(), (Lines{"do b", "do c"}));
    // These are a, b and c. Redo took the transaction undone last, b and c, and left d waiting.
    EXPECT_EQ(history.UndoList().size(), 3u);
}

TEST_F(UndoHistoryTest, UndoneStepsStayRedoableAfterANewStep)
{
    MvRapObject* a = Named("a");
    MvRapObject* b = Named("b");
    history.Add(LoggingStep, LoggingFree, a);
    history.Undo();
    history.Add(LoggingStep, LoggingFree, b);
    EXPECT_TRUE(history.HasRedo());
    Log();
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(Log(), (Lines{"do a"}));
    // The redone step goes behind b, so the undo order is now a, then b, and no longer the order
    // of adding.
    EXPECT_EQ(history.UndoList().back().object, a);
}

TEST_F(UndoHistoryTest, AFailingStepIsDroppedAndTheRestOfItsGroupStillRuns)
{
    MvRapObject* a = Named("a");
    MvRapObject* b = Named("b");
    MvRapObject* c = Named("c");
    history.BeginGroup();
    history.Add(LoggingStep, LoggingFree, a);
    history.Add(LoggingStep, LoggingFree, b);
    history.Add(LoggingStep, LoggingFree, c);
    history.EndGroup();
    Log();
    g_Failing = {b};
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(Log(), (Lines{"undo c", "undo b", "free b", "undo a"}));
    // The redo list keeps the order of undoing, c before a; b left both lists when its undo
    // failed.
    ASSERT_EQ(history.RedoList().size(), 2u);
    EXPECT_EQ(history.RedoList().front().object, c);
    EXPECT_EQ(history.RedoList().back().object, a);
    EXPECT_FALSE(history.HasUndo());
}

TEST_F(UndoHistoryTest, AStepThatFailsWhenAddedIsStillRecorded)
{
    MvRapObject* a = Named("a");
    // Failing on Add differs from failing on Undo: the record stays in the undo list and only the
    // result tells of the failure.
    g_Failing = {a};
    EXPECT_FALSE(history.Add(LoggingStep, LoggingFree, a));
    EXPECT_TRUE(history.HasUndo());
}

TEST_F(UndoHistoryTest, ClearFreesWhatTheRecordsOwnAndNothingElse)
{
    MvRapObject* kept = Named("kept");
    history.Add(LoggingStep, LoggingFree, kept);
    // Owned by their records from here on.
    auto* taken = new MvFillRect;
    taken->ComplexName.value = QStringLiteral("taken");
    auto* undone = new MvFillRect;
    undone->ComplexName.value = QStringLiteral("undone");
    history.Add(TakingStep, LoggingFree, taken);
    history.Add(TakingStep, LoggingFree, undone);
    // The undo makes the record give up its object and the redo takes it back, so Clear finds both
    // taken and undone owned. The record of kept owns nothing, which is why no "free kept" is
    // logged although it has the same free function.
    history.Undo();
    history.Redo();
    Log();
    EXPECT_TRUE(history.Clear());
    EXPECT_EQ(Log(), (Lines{"free taken", "free undone"}));
    EXPECT_FALSE(history.HasUndo());
    EXPECT_FALSE(history.HasRedo());
    // The counter starts again.
    history.Add(LoggingStep, LoggingFree, kept);
    EXPECT_EQ(history.UndoList().back().transaction, 1);
}
