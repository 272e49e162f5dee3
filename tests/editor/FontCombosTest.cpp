// The font combos of mvedit's toolbar on this machine's font database: each
// family once by its name, a family's regular style first, and the fonts of
// reports made elsewhere (Helvetica and the like, which no Linux font
// database lists) followed at the caret, shown and kept as they are stored.
#include "DesignerTestSupport.h"
#include "EditorWindowSupport.h"

#include "MvFontLists.h"
#include "MvPageNumber.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include <cstdio>

namespace {

const QString kInvoice = BuildPath(QStringLiteral("examples/applications/invoice/reports/invoice.mvr"));

// An upright face of about the normal weight, of the normal width.
bool IsUprightNormal(const QString& family, const QString& style)
{
    static const QRegularExpression stretch(QStringLiteral("Condensed|Narrow|Expanded|Extended|Wide|Compressed"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QFont font = QFontDatabase::font(family, style, 12);
    return font.style() == QFont::StyleNormal && !QFontDatabase::italic(family, style)
           && font.weight() >= 350 && font.weight() <= 500 && !style.contains(stretch);
}

// The family's upright normal-weight styles, those nearest the normal weight.
QStringList RegularStyles(const QString& family)
{
    QStringList best;
    int distance = 1000;
    for (const QString& style : QFontDatabase::styles(family)) {
        if (!IsUprightNormal(family, style))
            continue;
        const int d = std::abs(QFontDatabase::font(family, style, 12).weight() - 400);
        if (d < distance)
            best.clear(), distance = d;
        if (d == distance)
            best << style;
    }
    return best;
}

QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

class FontCombos : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        OpenEditor();
    }
    void TearDown() override
    {
        EditorWindowTest::TearDown();
        g_FontName = QStringLiteral("Helvetica");
        g_FontStyle = QStringLiteral("");
        g_FontSize = 8;
    }

    MvText* AddText(const QRect& model, const QString& words, const MvFontAttr& font)
    {
        auto text = std::make_unique<MvText>();
        MvText* raw = text.get();
        text->Localization.value = BandBody;
        text->Pos.SetCoords(model.left(), model.top(), model.right(), model.bottom());
        text->AppendRun(words, &*View().Objects()->FindOrAddFont(font, nullptr), View().Objects(), -1);
        View().Objects()->AddToBand(std::move(text));
        Settle();
        return raw;
    }

    // A click with the text editing tool in the text, near its start.
    void EditAt(const MvText& text)
    {
        if (!Window().m_pBtnEditText->isChecked())
            ClickButton(Window().m_pBtnEditText);
        const QRect r = text.Pos.ToQRect();
        ClickModel(text.Localization.value, QPoint(r.left() + 150, r.top() + 200));
        ASSERT_TRUE(View().Selection().TextCursor().IsActive());
    }

    void ExpectCombos(const QString& family, const QString& style, int size)
    {
        MainPaginorWindow& w = Window();
        EXPECT_EQ(w.m_oFontName->currentText(), family);
        EXPECT_EQ(w.m_oFontStyle->currentText(), style);
        EXPECT_EQ(w.m_oFontSize->currentText(), QString::number(size));
        EXPECT_EQ(g_FontName, family);
        EXPECT_EQ(g_FontStyle, style);
        EXPECT_EQ(g_FontSize, size);
    }

    // The toolbars as the user sees them at the top of the window.
    void SaveToolbars(const QString& fileName)
    {
        QRect bars;
        for (QToolBar* bar : Window().findChildren<QToolBar*>())
            bars |= bar->geometry();
        EXPECT_TRUE(Window().grab(bars).save(ScreenshotPath(fileName)));
    }
};

}  // namespace

TEST_F(FontCombos, StartUpShowsTheFirstFamilyInItsRegularStyle)
{
    MainPaginorWindow& w = Window();
    ASSERT_GT(w.m_oFontName->count(), 0);
    EXPECT_EQ(w.m_oFontName->currentIndex(), 0);
    EXPECT_EQ(g_FontName, w.m_oFontName->itemText(0));
    EXPECT_EQ(w.m_oFontStyle->currentIndex(), 0);
    EXPECT_EQ(g_FontStyle, w.m_oFontStyle->currentText());
    const QStringList regular = RegularStyles(g_FontName);
    if (!regular.isEmpty())
        EXPECT_TRUE(regular.contains(g_FontStyle)) << g_FontName.toStdString() << ": " << g_FontStyle.toStdString();
    // The sizes as the font database gives them.
    EXPECT_EQ(Items(w.m_oFontSize), FontSizeTexts(QFontDatabase::pointSizes(g_FontName, g_FontStyle)));
    EXPECT_EQ(g_FontSize, QFontDatabase::pointSizes(g_FontName, g_FontStyle).value(0));
    SaveToolbars(QStringLiteral("editor-toolbar-start.png"));
}

// Every family of the database once, by its name without a foundry; each one
// chosen in the combo shows its upright normal-weight style first and takes it.
TEST_F(FontCombos, EachFamilyChosenStartsWithItsRegularStyle)
{
    MainPaginorWindow& w = Window();
    const QStringList shown = Items(w.m_oFontName);
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    for (const QString& family : shown)
        EXPECT_FALSE(family.contains(foundry)) << family.toStdString();
    EXPECT_EQ(shown.size(), QSet<QString>(shown.begin(), shown.end()).size());
    for (QString listed : QFontDatabase::families())
        EXPECT_TRUE(shown.contains(listed.remove(foundry))) << listed.toStdString();

    std::printf("%-28s %-16s %s\n", "family", "first style", "upright normal-weight styles");
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i].toStdString());
        ChooseItem(w.m_oFontName, i);
        const QStringList regular = RegularStyles(shown[i]);
        std::printf("%-28s %-16s %s\n", qPrintable(shown[i]), qPrintable(w.m_oFontStyle->itemText(0)),
                    qPrintable(regular.join(QStringLiteral(", "))));
        EXPECT_EQ(g_FontName, shown[i]);
        EXPECT_EQ(w.m_oFontStyle->currentIndex(), 0);
        EXPECT_EQ(g_FontStyle, w.m_oFontStyle->itemText(0));
        const QStringList styles = Items(w.m_oFontStyle);
        const QStringList known = QFontDatabase::styles(shown[i]);
        EXPECT_EQ(QSet<QString>(styles.begin(), styles.end()), QSet<QString>(known.begin(), known.end()));
        if (!regular.isEmpty())
            EXPECT_TRUE(regular.contains(g_FontStyle)) << g_FontStyle.toStdString();
    }
}

// The caret in a text of a font this machine lacks: the combos show that
// font as stored, typing goes on in it, and choosing it again keeps it.
TEST_F(FontCombos, ToolbarFollowsTheCaretIntoAFontNotInstalled)
{
    MainPaginorWindow& w = Window();
    const QString installed = w.m_oFontName->itemText(0);
    MvText* title = AddText(QRect(1000, 1000, 9000, 900), QStringLiteral("Invoice"),
                            MakeFont(QStringLiteral("Helvetica"), 14, QStringLiteral("Bold")));
    MvText* plain = AddText(QRect(1000, 3000, 9000, 900), QStringLiteral("Dear customer"),
                            MakeFont(installed, 12, FontStyles(installed).value(0)));
    const size_t fonts = View().Objects()->Fonts().size();

    EditAt(*title);
    ExpectCombos(QStringLiteral("Helvetica"), QStringLiteral("Bold"), 14);
    for (QComboBox* combo : {w.m_oFontName, w.m_oFontStyle, w.m_oFontSize})
        EXPECT_TRUE(IsUnlistedFontChoice(combo, combo->currentIndex())) << combo->objectName().toStdString();
    EXPECT_EQ(w.m_oFontName->count(), int(FontFamilies().size()) + 1);
    SaveToolbars(QStringLiteral("editor-toolbar-helvetica.png"));

    TypeOnCanvas(QStringLiteral("X"));
    EXPECT_TRUE(title->GetText().contains(QLatin1Char('X'))) << title->GetText().toStdString();
    for (const MvTxtAtom& atom : title->Atoms)
        EXPECT_EQ(atom.FontEntry->FontName.value, QStringLiteral("Helvetica"));
    EXPECT_EQ(View().Objects()->Fonts().size(), fonts);

    // Choosing the stored font again in the combos writes the same names.
    ChooseItem(w.m_oFontStyle, 0);
    ChooseItem(w.m_oFontSize, 0);
    ChooseItem(w.m_oFontName, 0);
    ExpectCombos(QStringLiteral("Helvetica"), QStringLiteral("Bold"), 14);
    EditAt(*title);
    TypeOnCanvas(QStringLiteral("Y"));
    EXPECT_EQ(View().Objects()->Fonts().size(), fonts);

    // Into an installed font: one item stands for the font not installed,
    // and it goes when the caret leaves it.
    EditAt(*plain);
    ExpectCombos(installed, FontStyles(installed).value(0), 12);
    EXPECT_EQ(Items(w.m_oFontName), FontFamilies());
    EXPECT_FALSE(IsUnlistedFontChoice(w.m_oFontStyle, w.m_oFontStyle->currentIndex()));
}

// The example invoice, made with Helvetica and Times, opened; every text's
// object dialog opened from its popup and closed with OK; saved: the same
// bytes, also after the caret has been in each text first.
TEST_F(FontCombos, UntouchedObjectDialogsOfTheInvoiceChangeNoByte)
{
    const QString path = Path("invoice.mvr");
    ASSERT_TRUE(QFile::copy(kInvoice, path));
    const QByteArray original = ReadFile(path);
    ASSERT_TRUE(Open(path));
    Settle();

    std::vector<const MvRapObject*> texts;
    for (const auto& object : View().Objects()->Objects()) {
        if (ExactCast<MvText>(object.get()) || ExactCast<MvPageNumber>(object.get()))
            texts.push_back(object.get());
    }
    ASSERT_GT(texts.size(), 5u);
    for (const bool editedFirst : {false, true}) {
        for (const MvRapObject* text : texts) {
            SCOPED_TRACE(static_cast<const MvText*>(text)->GetText().toStdString());
            const QRect r = text->Pos.ToQRect();
            const QPoint inside(r.left() + 150, r.top() + 150);
            if (editedFirst) {
                if (!Window().m_pBtnEditText->isChecked())
                    ClickButton(Window().m_pBtnEditText);
                ClickModel(text->Localization.value, inside);
            }
            // A dialog that closed leaves no window active here.
            Window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
            MvModalAnswer ok(MvModalAnswer::Press(QStringLiteral("OK")));
            PopupAnswer popup(QStringLiteral("Edit attr"));
            ClickModel(text->Localization.value, inside, Qt::RightButton);
            ASSERT_TRUE(popup.Chosen());
            ASSERT_TRUE(ok.Wait());
            EXPECT_EQ(ok.ClassName(), QStringLiteral("MvObjectAttr"));
            ASSERT_TRUE(View().Selection().HasSingleSelection());
            EXPECT_EQ(View().Selection().CurrentObject()->get(), text);
        }
    }
    EXPECT_FALSE(g_Modified);
    Press(Qt::Key_S);
    EXPECT_EQ(ReadFile(path), original);
}

// A family that Qt lists per foundry ("Name [Foundry]") is chosen and saved
// by its name alone, the name other machines know it by.
TEST_F(FontCombos, FamilyOfSeveralFoundriesIsSavedByItsNameAlone)
{
    QString listed;
    for (const QString& family : QFontDatabase::families()) {
        if (family.endsWith(QLatin1Char(']')) && listed.isEmpty())
            listed = family;
    }
    if (listed.isEmpty())
        GTEST_SKIP() << "no family of this machine's font database is listed per foundry";
    const QString name = listed.left(listed.lastIndexOf(QLatin1String(" [")));

    MainPaginorWindow& w = Window();
    MvText* text = AddText(QRect(1000, 1000, 9000, 900), QStringLiteral("Invoice"),
                           MakeFont(QStringLiteral("Helvetica"), 14, QStringLiteral("Bold")));
    EditAt(*text);
    const int index = w.m_oFontName->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    EXPECT_EQ(w.m_oFontName->findText(listed), -1);
    ChooseItem(w.m_oFontName, index);
    EXPECT_EQ(g_FontName, name);
    TypeOnCanvas(QStringLiteral("Z"));

    const QString path = Path("foundry.mvr");
    Window().SetReportPath(path);
    Press(Qt::Key_S);
    StoredReport stored(path);
    ASSERT_TRUE(stored.read);
    QStringList names;
    for (const MvFontAttr& font : stored.report.GetObjects()->Fonts())
        names << font.FontName.value;
    EXPECT_TRUE(names.contains(name)) << names.join(QStringLiteral(", ")).toStdString();
    for (const QString& stored : names)
        EXPECT_FALSE(stored.endsWith(QLatin1Char(']'))) << stored.toStdString();
}
