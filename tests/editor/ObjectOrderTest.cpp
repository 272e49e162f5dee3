// The order of the report's objects through the designer's moves into
// another band and their undo and redo: the painting order and the saved
// file stay as they were. Worked with real drags and keys in mvedit's window,
// the report saved and read back.
#include "DesignerCanvasSupport.h"
#include "DesignerTestSupport.h"
#include "EditorWindowSupport.h"

#include "MvComplex.h"
#include "MvShapes.h"

#include <vector>

namespace {

class ObjectOrder : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        OpenEditor();
        // Header H1, H2 and body B1, told apart by their colours.
        MvReportBuilder builder;
        builder.AddRect(BandHeader, QRect(QPoint(1000, 100), QPoint(3000, 600)), QColor(1, 0, 0));
        builder.AddRect(BandHeader, QRect(QPoint(4000, 100), QPoint(6000, 600)), QColor(2, 0, 0));
        builder.AddRect(BandBody, QRect(QPoint(1000, 2000), QPoint(3000, 3000)), QColor(3, 0, 0));
        m_Path = Path("order.mvr");
        ASSERT_TRUE(builder.Save(m_Path));
        m_Original = ReadFile(m_Path);
        ASSERT_TRUE(Open(m_Path));
        Settle();
        ASSERT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    }

    // The objects of the canvas in list order, by their colours.
    std::vector<int> Order()
    {
        std::vector<int> order;
        for (const auto& object : View().Objects()->Objects())
            order.push_back(object->Color.Color.r.value);
        return order;
    }
    std::vector<int> Bands()
    {
        std::vector<int> bands;
        for (const auto& object : View().Objects()->Objects())
            bands.push_back(object->Localization.value);
        return bands;
    }

    // Saved with the key, the file is the one that was opened.
    void ExpectSavedAsOpened()
    {
        Press(Qt::Key_S);
        EXPECT_EQ(ReadFile(m_Path), m_Original);
    }

    QString m_Path;
    QByteArray m_Original;
};

}  // namespace

TEST_F(ObjectOrder, AnObjectMovedIntoTheBodyAndBackKeepsItsPlace)
{
    ClickButton(Window().m_pBtnSelectObject);
    ClickModel(BandHeader, QPoint(1300, 300));
    DragModel(BandHeader, QPoint(1300, 300), BandBody, QPoint(5300, 5300));
    Settle();
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Bands(), (std::vector<int>{BandHeader, BandBody, BandBody}));

    Press(Qt::Key_Z);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Bands(), (std::vector<int>{BandHeader, BandHeader, BandBody}));
    // Done again it goes where the move put it, and back again.
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 1}));
    Press(Qt::Key_Z);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    ExpectSavedAsOpened();
}

TEST_F(ObjectOrder, AMultiSelectionMovedIntoTheBodyAndBackKeepsItsOrder)
{
    ClickButton(Window().m_pBtnSelectObjects);
    DragModel(BandHeader, QPoint(500, 50), QPoint(7000, 900));
    ASSERT_EQ(View().Selection().MultiSelection().size(), 2u);
    DragModel(BandHeader, QPoint(1300, 300), BandBody, QPoint(1300, 5300));
    Settle();
    EXPECT_EQ(Order(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Bands(), (std::vector<int>{BandBody, BandBody, BandBody}));

    Press(Qt::Key_Z);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Order(), (std::vector<int>{3, 1, 2}));
    Press(Qt::Key_Z);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    ExpectSavedAsOpened();
}

TEST_F(ObjectOrder, APasteKeepsTheOrderOfTheSelectionAndTheMembersOfItsContainer)
{
    // A member before its container in the list, and one after it.
    auto add = [&](std::unique_ptr<MvRapObject> object, const QRect& model, const QString& parent) {
        MvRapObject* raw = object.get();
        raw->Localization.value = BandBody;
        raw->Pos.SetCoords(model.left(), model.top(), model.right(), model.bottom());
        raw->ComplexParent.value = parent;
        View().Objects()->AddToBand(std::move(object));
        return raw;
    };
    const QString rows = QStringLiteral("Rows");
    add(std::make_unique<MvFillRect>(), QRect(QPoint(5500, 5500), QPoint(6500, 6500)), rows);
    add(MakeRows(5000, 5000, 12000, 8000), QRect(QPoint(5000, 5000), QPoint(12000, 8000)), QString());
    add(std::make_unique<MvFillRect>(), QRect(QPoint(8000, 5500), QPoint(9000, 6500)), rows);
    Settle();
    auto kinds = [&] {
        QStringList kinds;
        for (const auto& object : View().Objects()->Objects())
            kinds << (object->IsComplex() ? QStringLiteral("C:") + object->ComplexName.value
                                          : QStringLiteral("R:") + object->ComplexParent.value);
        return kinds;
    };
    const QStringList before = kinds();
    ASSERT_EQ(before.mid(3), (QStringList{"R:Rows", "C:Rows", "R:Rows"}));

    ClickButton(Window().m_pBtnSelectObjects);
    DragModel(BandBody, QPoint(4500, 4500), QPoint(12500, 8500));
    ASSERT_EQ(View().Selection().MultiSelection().size(), 3u);
    Press(Qt::Key_Insert);
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    const QStringList pasted = before + QStringList{"R:Rows_1", "C:Rows_1", "R:Rows_1"};
    EXPECT_EQ(kinds(), pasted);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press(Qt::Key_Z);
        EXPECT_EQ(kinds(), before);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(kinds(), pasted);
    }
}
