// The skin control: its region payload, the hand-over to the window, the drag, and the
// position it always keeps.
#include "app/CoolForm.h"
#include "app_fixture.h"
#include "platform/Regions.h"
#include "vcl/Streams.h"

namespace {

// Appends v as four bytes, lowest first: 32 becomes 20 00 00 00 and -1 becomes FF FF FF FF. The
// cast to unsigned comes before the shift so that a negative length, which a test below needs, is
// split bit for bit.
void Put32(std::vector<std::uint8_t>& out, std::int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// A Mask2 payload: the length, then the header and the rectangles.
std::vector<std::uint8_t> Payload(const std::vector<QRect>& rects) {
    std::vector<std::uint8_t> data;
    // Only the union's bounding box is used, for the header. For kRects it spans x 5 to 34 and y 0
    // to 14, so 5, 0, 35, 15 is written.
    QRegion bound;
    for (const QRect& r : rects) bound += r;
    const QRect b = bound.boundingRect();
    // The length counts what follows it, not its own four bytes: two rectangles give 32 + 32 = 64,
    // in a payload of 68 bytes.
    Put32(data, 32 + 16 * static_cast<std::int32_t>(rects.size()));
    // QRect::right() and bottom() name the last pixel inside, while the payload stores the edge
    // just past it, hence the + 1 here and for each rectangle.
    for (std::int32_t v : {32, 1, static_cast<std::int32_t>(rects.size()), 16 * static_cast<std::int32_t>(rects.size()),
                           b.left(), b.top(), b.right() + 1, b.bottom() + 1})
        Put32(data, v);
    for (const QRect& r : rects)
        for (std::int32_t v : {r.left(), r.top(), r.right() + 1, r.bottom() + 1}) Put32(data, v);
    return data;
}

// Two bands that meet at y = 5 without overlapping, listed top to bottom. A region built from them
// yields the same rectangles in the same order, which the byte comparisons below rely on.
const std::vector<QRect> kRects = {QRect(10, 0, 20, 5), QRect(5, 5, 30, 10)};

// Each test gets a fresh 930 by 740 form, and builds its skin with NewSkin when it needs one. The
// form's design state decides who ends up owning a region: its window, or the component.
class CoolFormTest : public AppFixture {
protected:
    TForm* form = nullptr;
    TCoolForm* skin = nullptr;

    void SetUp() override {
        AppFixture::SetUp();
        form = new TForm(Application);
        form->SetBounds(0, 0, 930, 740);
    }
    TCoolForm* NewSkin(bool designing = false) {
        // Set before the skin exists, so that construction, parenting and later reads all see the
        // same design state.
        form->SetDesigning(designing);
        skin = new TCoolForm(form);
        skin->SetParent(form);
        return skin;
    }
    // Feeds the bytes through DefineProperties, as loading a form would. The name is given here in
    // lower case and looked up as Mask2 in Write, so a read must match it whatever its case.
    static void Read(TCoolForm* c, const std::vector<std::uint8_t>& bytes) {
        TReader reader;
        reader.AddBinaryProperty("mask2", bytes);
        c->DefineProperties(reader);
    }
    static std::vector<std::uint8_t> Write(TCoolForm* c) {
        TWriter writer;
        // at() throws when the property is missing, so a skin without a region must still write
        // its zero length.
        return writer.WriteComponentBinaryProperties(*c).at("Mask2");
    }
    platform::FakeWindowSystem::FormWindow& Window() { return windows.Forms[form->Handle()]; }
};

TEST_F(CoolFormTest, EmptyPayloadRoundTripsAndNoRegionWritesFourZeroBytes) {
    NewSkin();
    const std::vector<std::uint8_t> zero = {0, 0, 0, 0};
    EXPECT_EQ(Write(skin), zero);
    Read(skin, zero);
    EXPECT_EQ(skin->Mask()->Handle, 0u);
    EXPECT_EQ(Write(skin), zero);
}

TEST_F(CoolFormTest, ReadRegionCutsTheParentWindowWhichThenOwnsIt) {
    NewSkin();
    // Counted once the skin is in place, so that the difference at the end is due to the region
    // read here alone.
    const std::size_t before = platform::LiveRegionCount();
    Read(skin, Payload(kRects));
    ASSERT_NE(skin->Mask()->Handle, 0u);
    EXPECT_EQ(Window().Mask, QRegion(kRects[0]) + QRegion(kRects[1]));
    EXPECT_TRUE(platform::RegionOwnedByWindow(skin->Mask()->Handle));
    EXPECT_EQ(form->BorderStyle, TBorderStyle::bsNone);
    // Handed over: the bytes read are what a write stores.
    EXPECT_EQ(Write(skin), Payload(kRects));

    // A new picture makes the component forget the region; the window keeps its outline.
    skin->Picture()->SetGraphic(std::make_unique<TBitmap>());
    EXPECT_EQ(skin->Mask()->Handle, 0u);
    EXPECT_EQ(Window().Mask, QRegion(kRects[0]) + QRegion(kRects[1]));
    EXPECT_EQ(Write(skin), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    delete skin;
    // The window's region is not the component's to delete.
    EXPECT_EQ(platform::LiveRegionCount(), before + 1);
}

TEST_F(CoolFormTest, WhileDesigningTheRegionStaysTheComponentsAndIsDeletedWithIt) {
    NewSkin(true);
    const std::size_t before = platform::LiveRegionCount();
    Read(skin, Payload(kRects));
    EXPECT_TRUE(skin->OwnsRegion());
    // The first test keeps Window() from being called when no window has been recorded at all.
    EXPECT_TRUE(windows.Forms.empty() || Window().Mask.isEmpty());
    // Written from the region itself, which gives the same bytes for banded rectangles.
    EXPECT_EQ(Write(skin), Payload(kRects));
    // Here a new picture really deletes the region, since no window has taken it. The second read
    // then gives the destructor one to delete.
    skin->Picture()->SetGraphic(std::make_unique<TBitmap>());
    EXPECT_EQ(platform::LiveRegionCount(), before);

    Read(skin, Payload(kRects));
    EXPECT_EQ(platform::LiveRegionCount(), before + 1);
    delete skin;
    EXPECT_EQ(platform::LiveRegionCount(), before);
}

TEST_F(CoolFormTest, MalformedPayloadsAreStreamErrorsAndLeakNothing) {
    // While designing, the component keeps its regions, so a leaked or unreplaced one shows in the
    // live count.
    NewSkin(true);
    const std::size_t before = platform::LiveRegionCount();
    std::vector<std::uint8_t> negative;
    Put32(negative, -1);
    std::vector<std::uint8_t> truncated = Payload(kRects);
    // Leaves 63 bytes under a length that still announces 64.
    truncated.resize(truncated.size() - 5);
    std::vector<std::uint8_t> huge;
    Put32(huge, 0x7FFFFFFF);
    // The other cases are a length of -1, a length of 2147483647 with nothing behind it, and two
    // bytes, too few even for the length.
    for (const auto& bad : {negative, truncated, huge, std::vector<std::uint8_t>{1, 0}}) {
        EXPECT_THROW(Read(skin, bad), EReadError);
        EXPECT_EQ(platform::LiveRegionCount(), before);
    }
    // A second read replaces the first.
    Read(skin, Payload(kRects));
    Read(skin, Payload({QRect(0, 0, 3, 3)}));
    EXPECT_EQ(platform::RegionOf(skin->Mask()->Handle), QRegion(0, 0, 3, 3));
    // One more than at the start, not two: the first region was deleted when the second took its
    // place.
    EXPECT_EQ(platform::LiveRegionCount(), before + 1);
}

TEST_F(CoolFormTest, TopAndLeftAlwaysResolveToZeroAndItFillsTheClientArea) {
    NewSkin();
    skin->ChangeTop(25);
    skin->ChangeLeft(-7);
    skin->ChangeWidth(930);
    EXPECT_EQ(skin->Top(), 0);
    EXPECT_EQ(skin->Left(), 0);
    EXPECT_EQ(skin->Width(), 930);
    // The test never sets a height, so 740 can only come from the form.
    EXPECT_EQ(skin->Height(), 740);
    skin->SetParent(nullptr);  // removing raises nothing
    EXPECT_EQ(skin->Top(), 0);
    EXPECT_EQ(skin->Left(), 0);
}

TEST_F(CoolFormTest, OnlyALeftPressDragsAndNoPressRaisesOnMouseDown) {
    NewSkin();
    int mouseDowns = 0;
    skin->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; };
    skin->MouseDown(TMouseButton::mbRight, 0, 5, 5);
    skin->MouseDown(TMouseButton::mbMiddle, 0, 5, 5);
    EXPECT_TRUE(windows.SystemMoves.empty());
    skin->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    EXPECT_EQ(windows.ReleaseCaptureCalls, 1);
    // An ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(windows.SystemMoves.size(), 1u);
    EXPECT_EQ(windows.SystemMoves[0], form->Handle());
    EXPECT_EQ(mouseDowns, 0);

    skin->Draggable = false;
    skin->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    // Still the one move from before: with Draggable off, a left press starts none.
    EXPECT_EQ(windows.SystemMoves.size(), 1u);
}

TEST_F(CoolFormTest, NilMaskChangesNothingAndAnotherHolderIsTakenOver) {
    NewSkin();
    TRegionType* holder = skin->Mask();
    skin->SetMask(nullptr);
    EXPECT_EQ(skin->Mask(), holder);
    // The skin takes this very object, not a copy, and becomes its Owner, so the test does not
    // delete it.
    auto* other = new TRegionType;
    skin->SetMask(other);
    EXPECT_EQ(skin->Mask(), other);
    EXPECT_EQ(other->Owner, skin);
}

TEST_F(CoolFormTest, AnIconOnAParentedSkinBecomesAnEmptyBitmap) {
    NewSkin();
    auto icon = std::make_unique<TIcon>();
    QImage img(16, 16, QImage::Format_ARGB32);
    // The icon has visible content, so an empty bitmap afterwards shows that it was replaced, not
    // converted.
    img.fill(Qt::red);
    icon->SetImage(img);
    skin->Picture()->SetGraphic(std::move(icon));
    auto* bitmap = dynamic_cast<TBitmap*>(skin->Picture()->Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->Empty());
}

TEST_F(CoolFormTest, PlacedWhereNoFormIsAboveItIsRefused) {
    auto* orphan = new TWinControl(Application);
    auto* c = new TCoolForm(Application);
    // Caught by hand rather than with EXPECT_THROW, to compare the message too. FAIL() returns
    // from the test and is not itself caught here.
    try {
        c->SetParent(orphan);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Drop the CoolForm on a FORM!");
    }
    // The refused parent must not stay set. The skin must also still answer a background erase
    // with 1, which tells the sender it was handled, with no form to draw on.
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_EQ(c->Perform(WM_ERASEBKGND, 0, 0), 1);
}

}  // namespace
