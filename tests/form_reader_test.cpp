// Building a form from its text resource: creation order, parents, published fields, handlers,
// references, binary properties, Loaded, and the errors a faulty resource raises.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "form_test_data.h"
#include "platform/fake/FakePlatform.h"
#include "vcl/Application.h"
#include "vcl/ExtCtrls.h"
#include "vcl/resource/FormLoader.h"
#include "vcl/Gauges.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/Streams.h"

using namespace formdata;

namespace {

// Builds the setter that the form's field table keeps for one component name. The closure holds a
// reference to the form's own pointer member, so it is valid only while that form exists. A
// component of another class gives false and leaves the pointer as it was; this is how a TShape
// named Label1 comes to be refused.
template <typename T>
std::function<bool(TComponent*)> fieldOf(T*& slot) {
    return [&slot](TComponent* c) {
        auto* typed = dynamic_cast<T*>(c);
        if (typed == nullptr) return false;
        slot = typed;
        return true;
    };
}

// An image with a region payload of its own ("Mask2": a 32-bit length, then that many bytes),
// which notes what it saw when its first position property arrived.
class TTestSkin : public TImage {
public:
    using TImage::TImage;
    // sawBounds is the latch for the two flags beside it: they start false and mean something only
    // once it is true.
    bool sawBounds = false, parentAtFirstBounds = false, loadingAtFirstBounds = false;
    // -1 marks that the read callback has not run, since a real stream reports a size and position
    // of zero or more.
    std::int64_t streamSize = -1, streamPosition = -1;
    Bytes region;

    // Takes its notes before the inherited call, so they show the state the loader had prepared
    // rather than anything TImage does in response. Later calls, such as the one for the next
    // position property or for alignment, leave the notes alone.
    void SetBounds(int left, int top, int width, int height) override {
        if (!sawBounds) {
            sawBounds = true;
            parentAtFirstBounds = Parent() != nullptr;
            loadingAtFirstBounds = ComponentState().Contains(TComponentStateFlag::Loading);
        }
        TImage::SetBounds(left, top, width, height);
    }

    // Serves both directions: a reader runs the first callback and a writer the second. The
    // inherited call keeps whatever TImage defines for itself.
    void DefineProperties(TFiler& filer) override {
        TImage::DefineProperties(filer);
        filer.DefineBinaryProperty(
            "Mask2",
            [this](TStream& s) {
                streamSize = s.Size();
                streamPosition = s.Position();
                // The length is read first because it is the argument of ReadBytes, which then
                // starts at offset 4. A length of 8 with only two bytes behind it raises
                // EReadError instead of giving a short region.
                region = ReadBytes(s, ReadInt32(s));
            },
            [this](TStream& s) {
                // Must mirror the read callback: an eight-byte region gives 4 + 8 = 12 bytes. The
                // final argument, true, has the property written even when the region is empty.
                WriteInt32(s, static_cast<std::int32_t>(region.size()));
                s.WriteBuffer(region.data(), static_cast<int>(region.size()));
            },
            true);
    }

    // Logs to the form, noting whether the form's menu reference is already resolved.
    void Loaded() override;
};

// A component that is not a control and has no published properties of its own. It shows that
// Loaded reaches such a component and that a bare class can be loaded.
class TRecorder : public TComponent {
public:
    using TComponent::TComponent;
    void Loaded() override;
};

// A form that lists its fields and handlers, and logs Loaded and every handler call.
class TTestForm : public TForm {
public:
    // The form has no owner, so its lifetime is that of the C++ variable holding it, and it in
    // turn owns the components read into it.
    TTestForm() : TForm(nullptr) {}
    // Shared by the form, its handlers, the skin and the recorder. The tests compare entries in
    // order, so a new entry anywhere shifts the expected lists.
    std::vector<std::string> log;

    // These pointers do not own anything. They stay null until the loader passes a component of
    // the matching name through the setters listed in Published.
    TTestSkin* Skin1 = nullptr;
    TGauge* Gauge1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TShape* Shape1 = nullptr;
    TTimer* Timer1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Item1 = nullptr;
    TMenuItem* Item2 = nullptr;
    TMenuItem* Item3 = nullptr;
    TImageList* ImageList1 = nullptr;
    TRecorder* Recorder1 = nullptr;

    // Logs before the inherited call, so the form's entry precedes anything that call might add.
    void Loaded() override {
        log.push_back("Loaded " + Name());
        TForm::Loaded();
    }

    // Builds new tables on every call. Their closures capture this form, so a table must not be
    // used after the form is gone. Names are matched without regard to case: the sample binds
    // OnCreate to "formcreate" and reaches FormCreate.
    TPublished Published() override {
        TPublished p;
        p.Fields = {{"Skin1", fieldOf(Skin1)},         {"Gauge1", fieldOf(Gauge1)},
                    {"Label1", fieldOf(Label1)},       {"Label2", fieldOf(Label2)},
                    {"Shape1", fieldOf(Shape1)},       {"Timer1", fieldOf(Timer1)},
                    {"PopupMenu1", fieldOf(PopupMenu1)}, {"Item1", fieldOf(Item1)},
                    {"Item2", fieldOf(Item2)},         {"Item3", fieldOf(Item3)},
                    {"ImageList1", fieldOf(ImageList1)}, {"Recorder1", fieldOf(Recorder1)}};
        // Wraps a logging closure as a TNotifyEvent explicitly, because the loader compares the
        // stored event type with the one the property expects. The name is captured by value,
        // since the closure outlives the call that made it.
        auto notify = [this](const std::string& name) {
            return TMethod(TNotifyEvent([this, name](TObject* sender) {
                // A null sender, or one that is not a component, ends up as null here and is
                // logged as "?".
                auto* c = dynamic_cast<TComponent*>(sender);
                log.push_back(name + " " + (c != nullptr ? c->Name() : "?"));
            }));
        };
        p.Methods = {
            {"FormCreate", notify("FormCreate")},
            {"FormResize", notify("FormResize")},
            {"Timer1Timer", notify("Timer1Timer")},
            {"ItemClick", notify("ItemClick")},
            {"LabelClick", notify("LabelClick")},
            {"FormClose", TCloseEvent([this](TObject*, TCloseAction& action) {
                 log.push_back("FormClose");
                 // Writes through the reference, so a caller that passed caHide can tell that the
                 // handler really ran.
                 action = TCloseAction::caNone;
             })},
            {"SkinMouseMove", TMouseMoveEvent([this](TObject*, TShiftState, int x, int y) {
                 log.push_back("SkinMouseMove " + std::to_string(x) + "," + std::to_string(y));
             })},
        };
        return p;
    }
};

// Defined down here because it needs the complete TTestForm. The owner must be a TTestForm; the
// reference cast throws std::bad_cast for another class.
void TTestSkin::Loaded() {
    TImage::Loaded();
    auto& form = dynamic_cast<TTestForm&>(*Owner());
    // The form names its PopupMenu long before that menu is created. The suffix therefore appears
    // only if references are resolved before the components' Loaded calls.
    form.log.push_back("Loaded " + Name() + (form.PopupMenu != nullptr ? " (menu set)" : ""));
}

// Relies on a TTestForm owner in the same way as the skin.
void TRecorder::Loaded() {
    TComponent::Loaded();
    dynamic_cast<TTestForm&>(*Owner()).log.push_back("Loaded " + Name());
}

// The fill colour 80, 16, 111 is 0x50106F, the value checked later at pixel (2, 0). The single
// black pixel keeps the picture from being uniform.
QImage skinPicture() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(80, 16, 111));
    image.setPixel(0, 1, qRgb(0, 0, 0));
    return image;
}

// Two 2 x 2 frames lie side by side in a 4 x 2 bitmap: columns 0 and 1 are red (0x7C00), columns 2
// and 3 green (0x03E0). The mask marks the top-left pixel of frame 0 and the bottom-right pixel of
// frame 1 as transparent.
Bytes imageListSample() {
    return imageListData(2, 2, 2, bmp16(4, 2, {0x7C00, 0x7C00, 0x03E0, 0x03E0, 0x7C00, 0x7C00, 0x03E0, 0x03E0}),
                         bmpMask(4, 2, {true, false, false, false, false, false, false, true}));
}

// Eight distinct bytes, so a shifted or truncated read changes the result.
const Bytes kRegion{1, 2, 3, 4, 5, 6, 7, 8};

// One resource that loads without error and feeds most of the tests below. A change to its object
// order, names or numbers has to be carried into the expected values there.
std::string sampleResource() {
    // Same layout as TTestSkin reads: a four-byte length of 8, then the eight region bytes, 12 in
    // total.
    Bytes mask2 = le32(static_cast<std::int32_t>(kRegion.size()));
    append(mask2, kRegion);
    // Several lines are chosen for their form. PopupMenu refers forward to an object further down,
    // and Label1's caption mixes quoted parts, character codes and a continued line: 'D'#233'bit '
    // gives "Débit ", 'l''' gives "l'" and #233't'#233 gives "été". Menu items are nested, while
    // the timer and the recorder carry a Left and Top although they are not controls.
    return "object Form1: TTestForm\n"
           "  Left = 106\n"
           "  Top = 109\n"
           "  Anchors = []\n"
           "  BorderIcons = []\n"
           "  BorderStyle = bsNone\n"
           "  ClientHeight = 120\n"
           "  ClientWidth = 300\n"
           "  Color = clNone\n"
           "  Ctl3D = False\n"
           "  Font.Charset = DEFAULT_CHARSET\n"
           "  Font.Color = clWindowText\n"
           "  Font.Height = -11\n"
           "  Font.Name = 'MS Sans Serif'\n"
           "  Font.Style = []\n"
           "  FormStyle = fsStayOnTop\n"
           "  OldCreateOrder = True\n"
           "  PopupMenu = PopupMenu1\n"
           "  Position = poDefault\n"
           "  Visible = True\n"
           "  OnClose = FormClose\n"
           "  OnCreate = formcreate\n"
           "  OnResize = FormResize\n"
           "  PixelsPerInch = 96\n"
           "  TextHeight = 13\n"
           "  object Skin1: TTestSkin\n"
           "    Left = 0\n"
           "    Top = 0\n"
           "    Width = 300\n"
           "    Height = 120\n"
           "    Align = alClient\n"
           "    Picture.Data = " +
           hexBlock(pictureData("TBitmap", encoded(skinPicture(), "BMP")), "      ") +
           "\n"
           "    Proportional = True\n"
           "    Transparent = True\n"
           "    OnMouseMove = SkinMouseMove\n"
           "    Mask2 = " +
           hexBlock(mask2, "      ") +
           "\n"
           "  end\n"
           "  object Gauge1: TGauge\n"
           "    Left = 178\n"
           "    Top = 2\n"
           "    Width = 63\n"
           "    Height = 7\n"
           "    Enabled = False\n"
           "    BackColor = clGreen\n"
           "    BorderStyle = bsNone\n"
           "    ForeColor = clNone\n"
           "    MaxValue = 10\n"
           "    Progress = 4\n"
           "    ShowText = False\n"
           "  end\n"
           "  object Label1: TLabel\n"
           "    Left = 22\n"
           "    Top = 32\n"
           "    Width = 235\n"
           "    Height = 13\n"
           "    Alignment = taCenter\n"
           "    AutoSize = False\n"
           "    Caption = 'D'#233'bit ' +\n"
           "      'l''' + #233't'#233\n"
           "    Font.Charset = DEFAULT_CHARSET\n"
           "    Font.Color = clCaptionText\n"
           "    Font.Height = -11\n"
           "    Font.Name = 'MS Sans Serif'\n"
           "    Font.Style = []\n"
           "    ParentFont = False\n"
           "    Transparent = True\n"
           "    WordWrap = False\n"
           "    OnClick = LabelClick\n"
           "  end\n"
           "  object Label2: TLabel\n"
           "    Left = 697\n"
           "    Top = 146\n"
           "    Width = 32\n"
           "    Height = 13\n"
           "    Caption = 'Label2'\n"
           "    PopupMenu = PopupMenu1\n"
           "    Visible = False\n"
           "  end\n"
           "  object Shape1: TShape\n"
           "    Left = 40\n"
           "    Top = 74\n"
           "    Width = 11\n"
           "    Height = 17\n"
           "    Brush.Color = clGreen\n"
           "    Pen.Color = clNone\n"
           "    Pen.Style = psClear\n"
           "  end\n"
           "  object Timer1: TTimer\n"
           "    Interval = 250\n"
           "    OnTimer = Timer1Timer\n"
           "    Left = 8\n"
           "    Top = 8\n"
           "  end\n"
           "  object PopupMenu1: TPopupMenu\n"
           "    AutoHotkeys = maManual\n"
           "    object Item1: TMenuItem\n"
           "      Caption = 'R'#233'initialiser le compteur'\n"
           "      OnClick = ItemClick\n"
           "    end\n"
           "    object Item2: TMenuItem\n"
           "      Caption = 'Quitter'\n"
           "      Break = mbBarBreak\n"
           "      OnClick = ItemClick\n"
           "    end\n"
           "    object Item3: TMenuItem\n"
           "      Caption = 'A propos de ...'\n"
           "      Checked = True\n"
           "      Enabled = False\n"
           "    end\n"
           "  end\n"
           "  object ImageList1: TImageList\n"
           "    Bitmap = " +
           hexBlock(imageListSample(), "      ") +
           "\n"
           "  end\n"
           "  object Recorder1: TRecorder\n"
           "    Left = 40\n"
           "    Top = 8\n"
           "  end\n"
           "end\n";
}

class FormReaderTest : public ::testing::Test {
protected:
    // Has to run before a resource is read, since the loader finds the factories by class name.
    // The form's own class needs no entry because the tests pass in a form that already exists.
    // The factories hand the new object to its owner.
    void SetUp() override {
        RegisterComponentClass("TTestSkin", [](TComponent* owner) { return new TTestSkin(owner); }, "TImage");
        // Registered without a parent class: it still takes a component's design position.
        RegisterComponentClass("TRecorder", [](TComponent* owner) { return new TRecorder(owner); });
    }

    // Keeps only entries that begin with "Loaded", in log order. Comparing its size with that of
    // the whole log shows whether a handler ran as well.
    std::vector<std::string> LoadedEntries() const {
        std::vector<std::string> out;
        for (const std::string& e : form.log)
            if (e.rfind("Loaded", 0) == 0) out.push_back(e);
        return out;
    }

    // The order of these members matters. The platform is built first and the form last, and
    // destruction runs the other way, so the form and its components go while the application and
    // platform still exist.
    platform::FakePlatform fakePlatform;
    TApplication application;
    TTestForm form;
};

TEST_F(FormReaderTest, CreatesComponentsInResourceOrderIntoTheFormsFields) {
    TFormLoadResult result = ReadFormResource(form, sampleResource());
    std::vector<std::string> names;
    for (TComponent* c : result.Created) {
        names.push_back(c->Name());
        EXPECT_EQ(c->Owner(), &form) << c->Name();
    }
    // Nested objects follow their parent directly: the three items come after PopupMenu1 and
    // before ImageList1.
    EXPECT_EQ(names, (std::vector<std::string>{"Skin1", "Gauge1", "Label1", "Label2", "Shape1", "Timer1", "PopupMenu1",
                                               "Item1", "Item2", "Item3", "ImageList1", "Recorder1"}));
    // The form's own component list must hold the same objects in the same order, with nothing
    // extra.
    EXPECT_EQ(form.Components(), result.Created);
    EXPECT_EQ(form.Name(), "Form1");
    // The casts bring both sides to TComponent*. Indexes count from zero in the order above, so
    // Item3, the tenth object, is at 9 and Recorder1 at 11.
    EXPECT_EQ(static_cast<TComponent*>(form.Skin1), result.Created[0]);
    EXPECT_EQ(static_cast<TComponent*>(form.Item3), result.Created[9]);
    EXPECT_EQ(static_cast<TComponent*>(form.Recorder1), result.Created[11]);
    // Controls lie on the form in z-order.
    EXPECT_EQ(form.Controls(), (std::vector<TControl*>{static_cast<TControl*>(form.Skin1), form.Gauge1,
                                                       form.Label1, form.Label2, form.Shape1}));
    // Visible is kept for the caller; the form stays hidden while and after it is read.
    EXPECT_TRUE(result.VisibleAfterLoad);
    EXPECT_FALSE(form.Visible());
}

TEST_F(FormReaderTest, AppliesTheFormsOwnProperties) {
    ReadFormResource(form, sampleResource());
    // The resource gives no Width or Height for the form; 300 x 120 comes from ClientWidth and
    // ClientHeight.
    EXPECT_EQ(form.BoundsRect(), QRect(106, 109, 300, 120));
    EXPECT_EQ(form.Color(), clNone);
    EXPECT_EQ(form.BorderStyle, TBorderStyle::bsNone);
    EXPECT_EQ(form.FormStyle, TFormStyle::fsStayOnTop);
    EXPECT_EQ(form.Position, TPosition::poDefault);
    EXPECT_EQ(form.Font.Name, "MS Sans Serif");
    EXPECT_EQ(form.Font.Height, -11);
    EXPECT_EQ(form.Font.Color, clWindowText);
    // The resource has no Caption, and the form's name must not be put in its place.
    EXPECT_EQ(form.Caption, "");
}

TEST_F(FormReaderTest, AppliesComponentProperties) {
    ReadFormResource(form, sampleResource());

    TLabel& l1 = *form.Label1;
    EXPECT_EQ(l1.Caption(), "Débit l'été");
    EXPECT_EQ(l1.Alignment, TAlignment::taCenter);
    EXPECT_FALSE(l1.AutoSize());
    // AutoSize is False here, so the width of 235 from the resource must survive although the text
    // is much shorter.
    EXPECT_EQ(l1.BoundsRect(), QRect(22, 32, 235, 13));  // not resized at Loaded
    EXPECT_TRUE(l1.Transparent());
    EXPECT_FALSE(l1.ParentFont);
    EXPECT_EQ(l1.Font().Color, clCaptionText);
    EXPECT_FALSE(form.Label2->Visible());
    // Label2 sets no font, so ParentFont keeps its default; Label1 turns it off explicitly.
    EXPECT_TRUE(form.Label2->ParentFont);
    EXPECT_EQ(form.Label2->PopupMenu, form.PopupMenu1);

    EXPECT_EQ(form.Shape1->Brush().Color, clGreen);
    EXPECT_EQ(form.Shape1->Pen().Color, clNone);
    EXPECT_EQ(form.Shape1->Pen().Style, TPenStyle::psClear);

    EXPECT_EQ(form.Gauge1->MaxValue(), 10);
    EXPECT_EQ(form.Gauge1->Progress(), 4);
    EXPECT_FALSE(form.Gauge1->ShowText);
    EXPECT_FALSE(form.Gauge1->Enabled());
    // The identifier bsNone is looked up in the enumeration of the property being set: here the
    // gauge's, for the form's BorderStyle another type.
    EXPECT_EQ(form.Gauge1->BorderStyle, TGaugeBorderStyle::bsNone);
    EXPECT_EQ(form.Gauge1->BackColor(), clGreen);
    EXPECT_EQ(form.Gauge1->ForeColor(), clNone);

    TTestSkin& skin = *form.Skin1;
    EXPECT_EQ(skin.Align(), TAlign::alClient);
    EXPECT_TRUE(skin.Transparent());
    EXPECT_TRUE(skin.Proportional());
    // ASSERT ends the test here if no bitmap was loaded, since the next lines go through the
    // graphic.
    ASSERT_NE(dynamic_cast<TBitmap*>(skin.Picture()->Graphic()), nullptr);
    EXPECT_EQ(skin.Picture()->Graphic()->Image().size(), QSize(3, 2));
    // The mask drops the alpha byte, leaving 80, 16, 111 as 0x50, 0x10, 0x6F.
    EXPECT_EQ(skin.Picture()->Graphic()->Image().pixel(2, 0) & 0xFFFFFF, 0x50106Fu);

    EXPECT_EQ(form.Timer1->Interval(), 250);
    // The resource does not mention Enabled for the timer, so this checks the default.
    EXPECT_TRUE(form.Timer1->Enabled());

    TPopupMenu& menu = *form.PopupMenu1;
    EXPECT_EQ(menu.AutoHotkeys, TMenuAutoFlag::maManual);
    // Nested items must join the menu itself, in resource order, as well as the form's fields.
    ASSERT_EQ(menu.Items, (std::vector<TMenuItem*>{form.Item1, form.Item2, form.Item3}));
    EXPECT_EQ(form.Item1->Caption, "Réinitialiser le compteur");
    EXPECT_EQ(form.Item1->Break, TMenuBreak::mbNone);
    EXPECT_EQ(form.Item2->Break, TMenuBreak::mbBarBreak);
    EXPECT_TRUE(form.Item3->Checked);
    EXPECT_FALSE(form.Item3->Enabled);

    // Checked with ASSERT because frame 1 is fetched next.
    ASSERT_EQ(form.ImageList1->Count(), 2);
    TIcon frame;
    form.ImageList1->GetIcon(1, &frame);
    // Full green in five bits is 31, which widens to 31 * 8 = 248 rather than 255.
    EXPECT_EQ(frame.Image().pixel(0, 0), qRgba(0, 248, 0, 255));
    EXPECT_EQ(qAlpha(frame.Image().pixel(1, 1)), 0);
}

TEST_F(FormReaderTest, PlacesEachControlBeforeApplyingItsProperties) {
    ReadFormResource(form, sampleResource());
    // Without a recorded call the two flags below would be false merely because they start that
    // way.
    ASSERT_TRUE(form.Skin1->sawBounds);
    EXPECT_TRUE(form.Skin1->parentAtFirstBounds);
    EXPECT_TRUE(form.Skin1->loadingAtFirstBounds);
    EXPECT_EQ(form.Skin1->Parent(), &form);
    // These are both the values in the resource and the area that alClient fills in a 300 x 120
    // form.
    EXPECT_EQ(form.Skin1->BoundsRect(), QRect(0, 0, 300, 120));
}

TEST_F(FormReaderTest, LoadedRunsOnceForTheFormThenEachComponentAfterReferencesAreSet) {
    TFormLoadResult result = ReadFormResource(form, sampleResource());
    // Only the three classes that override Loaded leave an entry. An exact comparison also rules
    // out a second call, which would add an entry.
    EXPECT_EQ(LoadedEntries(), (std::vector<std::string>{"Loaded Form1", "Loaded Skin1 (menu set)", "Loaded Recorder1"}));
    EXPECT_FALSE(form.ComponentState().Contains(TComponentStateFlag::Loading));
    for (TComponent* c : result.Created)
        EXPECT_FALSE(c->ComponentState().Contains(TComponentStateFlag::Loading)) << c->Name();
}

TEST_F(FormReaderTest, BindsHandlersByNameWithoutRunningThemWhileLoading) {
    ReadFormResource(form, sampleResource());
    EXPECT_EQ(form.log.size(), LoadedEntries().size());  // no handler ran during loading
    // Drops the Loaded entries so the final comparison holds handler calls alone.
    form.log.clear();

    // Ends the test if an event was left unbound, because the next lines call all three directly.
    ASSERT_TRUE(form.OnCreate && form.OnResize && form.OnClose);
    form.OnCreate(&form);
    form.OnResize(&form);
    // Starts from a value other than the one the handler sets; otherwise the check below could
    // pass without a call.
    TCloseAction action = TCloseAction::caHide;
    form.OnClose(&form, action);
    EXPECT_EQ(action, TCloseAction::caNone);
    form.Timer1->OnTimer()(form.Timer1);
    form.Item1->Click();
    form.Item2->Click();
    form.Item3->Click();  // no handler
    form.Label1->Click();
    form.Skin1->MouseMove(0, 5, 7);
    form.Label2->Click();  // no handler
    // Ten calls give eight entries, because Item3 and Label2 have no handler and must stay silent.
    EXPECT_EQ(form.log, (std::vector<std::string>{"FormCreate Form1", "FormResize Form1", "FormClose", "Timer1Timer Timer1",
                                                  "ItemClick Item1", "ItemClick Item2", "LabelClick Label1",
                                                  "SkinMouseMove 5,7"}));
}

TEST_F(FormReaderTest, ResolvesAReferenceToAComponentCreatedLater) {
    ReadFormResource(form, sampleResource());
    // The PopupMenu line stands before the first child object, so the name has to be remembered
    // and looked up once PopupMenu1 exists.
    EXPECT_EQ(form.PopupMenu, form.PopupMenu1);
}

TEST_F(FormReaderTest, HandsABinaryPropertyExactlyItsPayload) {
    ReadFormResource(form, sampleResource());
    TTestSkin& skin = *form.Skin1;
    // The stream holds this one property and nothing around it: 4 + 8 = 12 bytes, starting at
    // position 0.
    EXPECT_EQ(skin.streamSize, 4 + static_cast<std::int64_t>(kRegion.size()));
    EXPECT_EQ(skin.streamPosition, 0);
    EXPECT_EQ(skin.region, kRegion);

    TWriter writer;
    auto written = writer.WriteComponentBinaryProperties(skin);
    Bytes expected = le32(static_cast<std::int32_t>(kRegion.size()));
    append(expected, kRegion);
    // Writing the skin back gives the bytes that were read. Mask2 must also be the only key, so an
    // extra binary property stored by the base class would show here.
    EXPECT_EQ(written, (std::map<std::string, Bytes>{{"Mask2", expected}}));
}

std::string formWith(const std::string& body) { return "object Form1: TTestForm\n" + body + "end\n"; }

TEST_F(FormReaderTest, FaultsNameTheLineAndWhatIsWrong) {
    // A fault is reported where the offending property or object starts. An unknown reference
    // gives the line that names it, though it can only be judged later, and a binary block spread
    // over two lines gives its first. The numeric cases sit just outside 32 bits: 4294967296 is
    // 2^32 and would wrap to 0, and -2147483649 is one below the minimum.
    const struct {
        std::string text;
        int line;
        // Only a part of the expected text, searched for anywhere after the line prefix.
        const char* message;
    } cases[] = {
        {formWith("  object X1: TNoSuchClass\n  end\n"), 2, "classe inconnue « TNoSuchClass »"},
        {formWith("  object Label1: TLabel\n    Colour = clRed\n  end\n"), 3,
         "propriété inconnue « Colour » pour Label1 (TLabel)"},
        {formWith("  Colour = clRed\n"), 2, "propriété inconnue « Colour » pour Form1 (TTestForm)"},
        {formWith("  object Label1: TLabel\n    Mask2 = { 00000000 }\n  end\n"), 3,
         "propriété inconnue « Mask2 » pour Label1 (TLabel)"},
        {formWith("  OnCreate = NoSuchHandler\n"), 2, "gestionnaire inconnu « NoSuchHandler » pour Form1.OnCreate"},
        {formWith("  OnCreate = FormClose\n"), 2, "le gestionnaire « FormClose » n'a pas le type qu'attend Form1.OnCreate"},
        {formWith("  object Label1: TLabel\n    OnMouseMove = LabelClick\n  end\n"), 3,
         "le gestionnaire « LabelClick » n'a pas le type qu'attend Label1.OnMouseMove"},
        {formWith("  object Item1: TMenuItem\n    OnClick = SkinMouseMove\n  end\n"), 3,
         "le gestionnaire « SkinMouseMove » n'a pas le type qu'attend Item1.OnClick"},
        {formWith("  OnCreate = 'FormCreate'\n"), 2, "Form1.OnCreate : identificateur attendu"},
        {formWith("  object Label1: TLabel\n    Caption = 12\n  end\n"), 3,
         "Label1.Caption : chaîne attendue, le nombre 12 trouvé"},
        {formWith("  BorderStyle = bsDialog\n"), 2,
         "Form1.BorderStyle : valeur inconnue « bsDialog » (bsNone, bsSingle, bsSizeable attendu)"},
        {formWith("  Color = clPurple\n"), 2, "Form1.Color : couleur inconnue « clPurple »"},
        {formWith("  Visible = 1\n"), 2, "Form1.Visible : True ou False attendu"},
        // 64-bit values read as the 32-bit properties that they overflow.
        {formWith("  ClientWidth = 4294967296\n"), 2,
         "Form1.ClientWidth : nombre hors limites pour un entier de 32 bits : 4294967296"},
        {formWith("  object Label1: TLabel\n    Left = -2147483649\n  end\n"), 3,
         "Label1.Left : nombre hors limites pour un entier de 32 bits : -2147483649"},
        {formWith("  Color = $100000000\n"), 2, "Form1.Color : nombre hors limites pour un entier de 32 bits"},
        {formWith("  object Label1: TLabel\n    Left = 8.0\n  end\n"), 3,
         "Label1.Left : nombre entier attendu, le nombre à virgule 8.0 trouvé"},
        {formWith("  object Label1: TLabel\n    WordWrap = True\n  end\n"), 3, "Label1.WordWrap : WordWrap = True"},
        {formWith("  PopupMenu = PopupMenu9\n"), 2, "composant inconnu « PopupMenu9 » pour Form1.PopupMenu"},
        {formWith("  PopupMenu = Timer1\n  object Timer1: TTimer\n  end\n"), 2,
         "« Timer1 » n'est pas d'une classe qui convient à Form1.PopupMenu"},
        {formWith("  object Timer1: TTimer\n  end\n  object timer1: TTimer\n  end\n"), 4,
         "nom de composant en double « timer1 »"},
        {formWith("  object Label1: TShape\n  end\n"), 2, "le champ « Label1 » de la fiche n'accepte pas un TShape"},
        {formWith("  object Timer1: TTimer\n    object Label1: TLabel\n    end\n  end\n"), 3,
         "« Label1 » ne peut pas être posé sur « Timer1 »"},
        {formWith("  object Skin1: TTestSkin\n    Mask2 = {\n      08000000 0102 }\n  end\n"), 3,
         "Skin1.Mask2 : Erreur de lecture du flux"},
        {formWith("  object Skin1: TTestSkin\n    Picture.Data = { 07 544269746D6170 FFFFFF7F }\n  end\n"), 3,
         "Skin1.Picture.Data : taille de bitmap incorrecte"},
        {formWith("  object ImageList1: TImageList\n    Bitmap = { 4C53494C }\n  end\n"), 3,
         "ImageList1.Bitmap : Erreur de lecture du flux"},
        {"object Form1: TTestForm\n  object Label1: TLabel\n    Caption = 'x'", 3,
         "nom de propriété ou « end » attendu, fin du texte trouvée"},
    };
    for (const auto& c : cases) {
        // A new form for each case, since a failed read may leave components behind whose names
        // would clash with the next case.
        TTestForm target;
        try {
            ReadFormResource(target, c.text);
            // Does not stop the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const EReadError& e) {
            const std::string prefix = "Ressource de fiche, ligne " + std::to_string(c.line) + " : ";
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Random edits of a valid resource either load or raise EReadError; whatever was created
// stays owned by the form and goes with it.
TEST_F(FormReaderTest, RandomEditsLoadOrRaiseReadErrors) {
    // Short, so that a few random edits are likely to hit something that matters, yet it still has
    // a forward reference, a handler, a binary block, character codes and a nested object.
    const std::string sample = formWith(
        "  ClientWidth = 300\n"
        "  PopupMenu = PopupMenu1\n"
        "  OnCreate = FormCreate\n"
        "  object Skin1: TTestSkin\n"
        "    Align = alClient\n"
        "    Mask2 = { 0200000001020000 }\n"
        "  end\n"
        "  object Label1: TLabel\n"
        "    Caption = 'D'#233'bit'\n"
        "    Font.Color = clCaptionText\n"
        "    OnClick = LabelClick\n"
        "  end\n"
        "  object Gauge1: TGauge\n"
        "    MaxValue = 10\n"
        "  end\n"
        "  object PopupMenu1: TPopupMenu\n"
        "    object Item1: TMenuItem\n"
        "      Break = mbBarBreak\n"
        "    end\n"
        "  end\n");
    // Mostly characters that have a meaning in the format, plus a few digits and letters, so edits
    // disturb the syntax more often than plain text.
    const std::string alphabet = "'#${}[]()<>+=:,.-_ \n0179aFzZ";
    // The seed is fixed and values are reduced with % instead of a library distribution, whose
    // results may differ between implementations. A failing round can therefore be repeated.
    std::mt19937 rng(7);
    int loaded = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string text = sample;
        // One to three edits, each replacing or removing one character. At most three characters
        // disappear, so the text cannot become empty and the % below cannot divide by zero.
        for (int e = 0, edits = 1 + static_cast<int>(rng() % 3); e < edits; ++e) {
            std::size_t at = rng() % text.size();
            char c = alphabet[rng() % alphabet.size()];
            if (rng() % 2 == 0)
                text[at] = c;
            else
                text.erase(at, 1);
        }
        // Destroyed at the end of each round, after failed reads too, so the cleanup of half-built
        // forms is exercised as well.
        TTestForm target;
        try {
            ReadFormResource(target, text);
            ++loaded;
        } catch (const EReadError&) {
        }
    }
    // If the unedited sample were itself faulty, almost every round would raise and the test would
    // prove little; at least one successful load is required.
    EXPECT_GT(loaded, 0);
}

}  // namespace
