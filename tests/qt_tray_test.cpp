// The Qt backend's tray icons on each kind of host.
//
// On a StatusNotifierItem host, over a D-Bus of the tests' own with a host and a watcher played
// by the test (dbus_test_bus.h): the item registering with the watcher (again when the watcher
// starts anew) and leaving the bus with its icon; its properties, pictures and description; one
// signal per change and none for a repeat; the exported menu in both states of its check item,
// its commands answered before they run, and updates only when something changed; presses
// answered first and delivered afterwards, at the pointer; memory and handles flat over hours
// of animation.
//
// In an XEmbed tray: no exported menu (Qt would open it over the program's own), presses
// delivered at once with their point, the description as the tooltip's second line, and the
// pictures at every size a panel draws.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QSystemTrayIcon>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dbus_test_bus.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/qt/DBusMenuExport.h"
#include "platform/qt/DBusTrayTypes.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/StatusNotifierItem.h"
#include "platform/qt/TrayIconSizes.h"
#include "qt_event_loop.h"

// Failures print what hosts read: a value as its type and text, a map of properties as its pairs.
static void PrintTo(const QVariant& value, std::ostream* out) {
    if (!value.isValid())
        *out << "(none)";
    else
        *out << value.typeName() << " " << value.toString().toStdString();
}
static void PrintTo(const QVariantMap& properties, std::ostream* out) {
    *out << "{";
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        *out << (it == properties.cbegin() ? " " : ", ") << it.key().toStdString() << ": ";
        PrintTo(it.value(), out);
    }
    *out << " }";
}

namespace platform {
namespace {

const QString kItemPath = StatusNotifierItem::kPath;
const QString kItemInterface = StatusNotifierItem::kInterface;
const QString kMenuPath = DBusMenuExport::kPath;
const QString kMenuInterface = DBusMenuExport::kInterface;

// The icon's window: records each callback with the cursor the program would read meanwhile.
struct IconWindow {
    struct Got {
        std::intptr_t Mouse;
        Point Cursor;
        bool operator==(const Got&) const = default;
        friend void PrintTo(const Got& got, std::ostream* out) {
            *out << "{message " << got.Mouse << " at " << got.Cursor.x << "," << got.Cursor.y << "}";
        }
    };
    HWND Handle = CreateChildWindowHandle(0);
    std::vector<Got> Received;
    std::function<void()> OnMessage;
    IconWindow() {
        SetWindowProc(Handle, [this](unsigned, std::uintptr_t, std::intptr_t lParam) -> std::intptr_t {
            POINT p{};
            GetCursorPos(&p);
            Received.push_back({lParam, Point{p.x, p.y}});
            if (OnMessage) OnMessage();
            return 0;
        });
    }
    ~IconWindow() { DestroyWindowHandle(Handle); }
};

// The program's side of a menu: four commands; "Masquer" is a check item that toggles itself.
struct ProgramMenu {
    std::vector<MenuEntry> Entries{{"&Réinitialiser le compteur"},
                                   {"&Masquer", false, false, true, true},
                                   {"&Quitter", true},
                                   {"&A propos de ..."}};
    std::vector<int> Chosen;
    std::function<void(int)> OnChoose;
    TrayMenu Tray() {
        return TrayMenu{[this] { return Entries; },
                        [this](int i) {
                            Chosen.push_back(i);
                            if (i == 1) Entries[1].Checked = !Entries[1].Checked;
                            if (OnChoose) OnChoose(i);
                        }};
    }
};

QImage Solid(int size, QColor colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixel(size - 1, 0, qRgba(0, 0, 0, 0));  // a corner cut, as the art has
    return image;
}

class QtTray : public ::testing::Test {
protected:
    QtTray() : previous_(Current().Windows) { Current().Windows = &windows; }
    ~QtTray() override { Current().Windows = previous_; }

    IWindowSystem* previous_;
    QtWindowSystem windows;
    IconWindow target;
    ProgramMenu program;
    NotifyIconData data{0, 1, NIF_MESSAGE | NIF_ICON | NIF_TIP, 0x8200, 0, "Lignoscope"};

    void AddIcon(TrayHost host) {
        windows.AssumeTrayHost(host);
        data.Wnd = target.Handle;
        ASSERT_TRUE(windows.ShellNotifyIcon(NIM_ADD, data));
        ASSERT_TRUE(windows.SetTrayIconMenu(target.Handle, 1, program.Tray()));
    }
    QSystemTrayIcon* AddXEmbedIcon() {
        AddIcon(TrayHost::XEmbed);
        return windows.Tray().Find(target.Handle, 1);
    }
};

// ---- On a StatusNotifierItem host -------------------------------------------------------------

class SniTray : public QtTray {
protected:
    std::unique_ptr<TestWatcher> watcher;
    std::unique_ptr<BusPeer> host;
    StatusNotifierItem* item = nullptr;
    QString service;  // the item's bus name

    void SetUp() override {
        if (TestBusAddress().isEmpty()) GTEST_SKIP() << "no dbus-daemon to run a bus of the test's own";
        watcher = std::make_unique<TestWatcher>();
        ASSERT_TRUE(watcher->Owned());
        host = std::make_unique<BusPeer>(QStringLiteral("host"));
        windows.UseTrayBus(TestBusAddress());
    }

    // The icon as an item registered with the watcher.
    void AddItem() {
        AddIcon(TrayHost::StatusNotifier);
        item = windows.Tray().FindItem(target.Handle, 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(windows.Tray().Find(target.Handle, 1), nullptr) << "a QSystemTrayIcon beside the item";
        service = item->BusName();
        ASSERT_FALSE(service.isEmpty());
        ASSERT_TRUE(RunEventsUntil([&] { return watcher->Registered.contains(service); }));
        // The bus handles the item's messages in order: once this is answered, the signals the
        // item sent while it was made have gone by, before the test listens to any.
        ASSERT_EQ(Item("Status"), "Active");
    }
    QVariant Item(const char* property) { return host->Property(service, kItemPath, kItemInterface, property); }
    DBusToolTip ToolTip() { return qdbus_cast<DBusToolTip>(Item("ToolTip")); }
    QDBusMessage CallItem(const char* method, const QVariantList& arguments = {}) {
        return host->Call(service, kItemPath, kItemInterface, method, arguments);
    }
    QDBusMessage CallMenu(const char* method, const QVariantList& arguments = {}) {
        return host->Call(service, kMenuPath, kMenuInterface, method, arguments);
    }
    DBusMenuLayout Layout() {
        const QDBusMessage reply = CallMenu("GetLayout", {0, -1, QStringList()});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().size() == 2 ? qdbus_cast<DBusMenuLayout>(reply.arguments().at(1)) : DBusMenuLayout{};
    }
    // The exported menu as a host reads it: the root and the program's four commands, "Masquer" a
    // check item in the state given, the others no check item at all.
    void ExpectLayout(int masquerState) {
        SCOPED_TRACE(masquerState);
        const DBusMenuLayout root = Layout();
        EXPECT_EQ(root.Id, 0);
        EXPECT_EQ(root.Properties, (QVariantMap{{"children-display", "submenu"}}));
        ASSERT_EQ(root.Children.size(), 4u);
        const char* labels[] = {"_Réinitialiser le compteur", "_Masquer", "_Quitter", "_A propos de ..."};
        for (int i = 0; i < 4; ++i) {
            const QVariantMap& p = root.Children[static_cast<std::size_t>(i)].Properties;
            EXPECT_EQ(root.Children[static_cast<std::size_t>(i)].Id, i + 1);
            EXPECT_TRUE(root.Children[static_cast<std::size_t>(i)].Children.empty());
            QVariantMap want{{"label", QString::fromUtf8(labels[i])}, {"enabled", true}, {"visible", true}};
            if (i == 1) {
                want.insert("toggle-type", "checkmark");
                want.insert("toggle-state", masquerState);
            }
            EXPECT_EQ(p, want) << labels[i];
        }
    }
    void ListenToItem() {
        host->Listen(service, kItemPath, kItemInterface,
                     {"NewIcon", "NewToolTip", "NewTitle", "NewStatus", "NewMenu", "NewAttentionIcon", "NewOverlayIcon"});
    }
    // Shows `picture` as the icon, in a handle of its own for the request.
    void ShowPicture(const QImage& picture) {
        const HICON handle = CreateIconHandle(picture);
        data.Icon = handle;
        EXPECT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
        DestroyIconHandle(handle);
    }
};

TEST_F(SniTray, TheItemRegistersWithTheWatcherAgainWhenOneStartsAndLeavesTheBusWithItsIcon) {
    AddItem();
    EXPECT_EQ(watcher->Registered, QStringList{service});

    watcher.reset();  // the desktop's watcher ends, another one starts
    watcher = std::make_unique<TestWatcher>();
    ASSERT_TRUE(watcher->Owned());
    ASSERT_TRUE(RunEventsUntil([&] { return !watcher->Registered.isEmpty(); }));
    EXPECT_EQ(watcher->Registered, QStringList{service});

    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    EXPECT_TRUE(RunEventsUntil([&] { return !host->Bus().interface()->isServiceRegistered(service).value(); }))
        << "hosts keep an item whose icon is gone";
}

TEST_F(SniTray, TheItemCarriesWhatHostsReadWithThePicturesBigEndianAndTheDescription) {
    const QImage picture = Solid(16, Qt::blue);
    std::vector<QImage> drawn;
    for (int size : {22, 24, 32, 48}) drawn.push_back(Solid(size, QColor::fromHsv(size * 5, 255, 200)));  // none at 64
    windows.DescribeTrayPicture(picture, drawn, QString());
    const HICON handle = CreateIconHandle(picture);
    data.Icon = handle;
    AddItem();
    const std::string description = "lignoscope : connecté depuis 3 minutes ; total 1 heure";
    ASSERT_TRUE(windows.SetTrayIconDescription(target.Handle, 1, description));

    const QDBusMessage all = host->Call(service, kItemPath, "org.freedesktop.DBus.Properties", "GetAll", {kItemInterface});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
    const QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().at(0));
    const QString app = QCoreApplication::applicationName();
    const QString utf8Description = QString::fromStdString(description);
    struct Case {
        const char* Name;
        QVariant Want;
    };
    for (const Case& c : {Case{"Category", "ApplicationStatus"}, Case{"Id", app}, Case{"Title", app}, Case{"Status", "Active"},
                          Case{"WindowId", 0}, Case{"ItemIsMenu", false}, Case{"IconName", ""}, Case{"IconThemePath", ""},
                          Case{"OverlayIconName", ""}, Case{"AttentionIconName", ""}, Case{"AttentionMovieName", ""},
                          Case{"IconAccessibleDesc", utf8Description}}) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(properties.contains(c.Name));
        EXPECT_EQ(properties.value(c.Name), c.Want);
        EXPECT_EQ(Item(c.Name), c.Want) << "Get and GetAll disagree";
    }
    EXPECT_EQ(qdbus_cast<QDBusObjectPath>(properties.value("Menu")).path(), kMenuPath);
    EXPECT_EQ(ToolTip(), (DBusToolTip{QString(), {}, QStringLiteral("Lignoscope"), utf8Description}));
    for (const char* none : {"OverlayIconPixmap", "AttentionIconPixmap"})
        EXPECT_TRUE(qdbus_cast<DBusImageList>(properties.value(none)).isEmpty()) << none;

    // The picture at its own size and each size panels draw, as the program drew it where it did.
    const DBusImageList pixmaps = qdbus_cast<DBusImageList>(properties.value("IconPixmap"));
    std::vector<int> sizes;
    for (const DBusImage& image : pixmaps) {
        sizes.push_back(image.Width);
        EXPECT_EQ(image.Width, image.Height);
        QImage want = TrayPictureAtSize(picture, image.Width);
        for (const QImage& d : drawn)
            if (d.width() == image.Width) want = d;
        EXPECT_EQ(ImageOf(image), want) << image.Width;
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64}));
    // Network byte order: the first pixel, opaque blue, is 0xFF 0x00 0x00 0xFF.
    const DBusImage& first = pixmaps.front();
    EXPECT_EQ(first.Pixels.left(4), QByteArray("\xff\x00\x00\xff", 4));

    EXPECT_EQ(host->Call(service, kItemPath, "org.freedesktop.DBus.Properties", "Get", {kItemInterface, "Nothing"}).errorName(),
              "org.freedesktop.DBus.Error.UnknownProperty");
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    DestroyIconHandle(handle);
}

TEST_F(SniTray, EachChangeSendsOneSignalARepeatNoneAndTheToolTipAtMostOncePerInterval) {
    AddItem();
    item->SetToolTipInterval(0);
    ListenToItem();
    const QImage red = Solid(16, Qt::red), green = Solid(16, Qt::green), blue = Solid(16, Qt::blue);

    // A new description: NewIcon alone (GNOME reads IconAccessibleDesc again with the icon; other
    // hosts read every property, the tooltip included).
    ASSERT_TRUE(windows.SetTrayIconDescription(target.Handle, 1, "déconnecté"));
    ASSERT_TRUE(host->WaitForSignals(1));
    EXPECT_EQ(Item("IconAccessibleDesc"), QString::fromUtf8("déconnecté"));
    EXPECT_EQ(ToolTip().Description, QString::fromUtf8("déconnecté"));

    // The same description, tooltip and picture again, as each second brings them: nothing. A
    // new picture then is the next signal.
    ShowPicture(red);
    ASSERT_TRUE(host->WaitForSignals(2));
    for (int second = 0; second < 3; ++second) {
        ASSERT_TRUE(windows.SetTrayIconDescription(target.Handle, 1, "déconnecté"));
        ShowPicture(red);
        RunQueued();
    }
    ShowPicture(green);
    ASSERT_TRUE(host->WaitForSignals(3));
    EXPECT_EQ(host->HeardNames(), (QStringList{"NewIcon", "NewIcon", "NewIcon"}));

    // The tooltip alone: NewToolTip.
    data.Tip = "Autre texte";
    ShowPicture(green);
    ASSERT_TRUE(host->WaitForSignals(4));
    EXPECT_EQ(host->HeardNames().last(), "NewToolTip");
    EXPECT_EQ(ToolTip().Title, "Autre texte");

    // Picture, tooltip and description changed by one event (a tick): one signal.
    data.Tip = "Lignoscope";
    ShowPicture(blue);
    ASSERT_TRUE(windows.SetTrayIconDescription(target.Handle, 1, "connecté"));
    RunQueued();
    data.Tip = "Sentinelle";
    ShowPicture(blue);
    ASSERT_TRUE(host->WaitForSignals(6));
    EXPECT_EQ(host->HeardNames().mid(4), (QStringList{"NewIcon", "NewToolTip"}));

    // Tooltips within the interval wait, and go with a new picture when one comes first.
    item->SetToolTipInterval(3'600'000);
    data.Tip = "Premier";
    ShowPicture(blue);
    RunQueued();
    data.Tip = "Second";
    ShowPicture(blue);
    RunQueued();
    ShowPicture(red);
    ASSERT_TRUE(host->WaitForSignals(7));
    EXPECT_EQ(host->HeardNames().mid(6), QStringList{"NewIcon"});
    EXPECT_EQ(ToolTip().Title, "Second");

    // After the interval, a tooltip waiting goes by itself.
    item->SetToolTipInterval(50);
    data.Tip = "Troisième";
    ShowPicture(red);
    ASSERT_TRUE(host->WaitForSignals(8));
    EXPECT_EQ(host->HeardNames().mid(7), QStringList{"NewToolTip"});
    EXPECT_EQ(ToolTip().Title, QString::fromUtf8("Troisième"));
}

TEST_F(SniTray, TheExportedMenuShowsTheCheckItemInBothStatesAndRunsItsCommandsAfterAnswering) {
    // The program reports "Masquer" as a check item only once its window is built, after the
    // icon handed its menu over: the host's first read finds it so all the same.
    program.Entries[1].Checkable = false;
    AddItem();
    program.Entries[1].Checkable = true;
    ExpectLayout(0);
    host->Listen(service, kMenuPath, kMenuInterface, {"ItemsPropertiesUpdated", "LayoutUpdated"});

    // Chosen in the host: answered before the command runs (it may open a modal box, during
    // which the host must have its answer).
    QDBusPendingCall click = host->Start(service, kMenuPath, kMenuInterface, "Event",
                                         {2, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    program.OnChoose = [&](int) {
        EXPECT_TRUE(RunEventsUntil([&] { return click.isFinished(); })) << "the command ran before the answer";
    };
    ASSERT_TRUE(RunEventsUntil([&] { return !program.Chosen.empty(); }));
    EXPECT_FALSE(click.isError());
    EXPECT_EQ(program.Chosen, std::vector<int>{1});
    // The host hears of the one property that changed.
    ASSERT_TRUE(host->WaitForSignals(1));
    ASSERT_EQ(host->Heard[0].member(), "ItemsPropertiesUpdated");
    const DBusMenuItemList updated = qdbus_cast<DBusMenuItemList>(host->Heard[0].arguments().at(0));
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].Id, 2);
    EXPECT_EQ(updated[0].Properties, (QVariantMap{{"toggle-state", 1}}));
    EXPECT_TRUE(qdbus_cast<DBusMenuItemKeysList>(host->Heard[0].arguments().at(1)).isEmpty());
    ExpectLayout(1);
    program.OnChoose = nullptr;

    // Each second the icon is updated: an unchanged menu says nothing. Changed by the program
    // elsewhere, it is in step when the host opens it, told before AboutToShow is answered.
    for (int second = 0; second < 3; ++second) ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    program.Entries[3].Enabled = false;
    const QDBusMessage shown = CallMenu("AboutToShow", {0});
    ASSERT_EQ(shown.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(shown.arguments().at(0), false);
    ASSERT_TRUE(host->WaitForSignals(2));
    const DBusMenuItemList enabled = qdbus_cast<DBusMenuItemList>(host->Heard[1].arguments().at(0));
    ASSERT_EQ(enabled.size(), 1) << "a signal for a menu that did not change";
    EXPECT_EQ(enabled[0].Id, 4);
    EXPECT_EQ(enabled[0].Properties, (QVariantMap{{"enabled", false}}));

    // Read as hosts read single entries.
    EXPECT_EQ(CallMenu("GetProperty", {2, QStringLiteral("label")}).arguments().at(0).value<QDBusVariant>().variant(),
              "_Masquer");
    const DBusMenuItemList all = qdbus_cast<DBusMenuItemList>(
        CallMenu("GetGroupProperties", {QVariant::fromValue(QList<int>()), QStringList{"label"}}).arguments().at(0));
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[2].Properties, (QVariantMap{{"label", "_Quitter"}}));
    EXPECT_EQ(CallMenu("GetLayout", {9, -1, QStringList()}).type(), QDBusMessage::ErrorMessage);

    // One entry fewer: a new layout.
    program.Entries.pop_back();
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    ASSERT_TRUE(host->WaitForSignals(3));
    EXPECT_EQ(host->Heard[2].member(), "LayoutUpdated");
    const QDBusMessage layout = CallMenu("GetLayout", {0, -1, QStringList()});
    EXPECT_EQ(host->Heard[2].arguments().at(0), layout.arguments().at(0)) << "the revision announced is not the one served";
    EXPECT_EQ(Layout().Children.size(), 3u);

    // A command that removes the icon ("Quitter"): the menu leaves the bus with it.
    program.OnChoose = [&](int) { windows.ShellNotifyIcon(NIM_DELETE, data); };
    ASSERT_EQ(CallMenu("Event", {3, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(RunEventsUntil([&] { return program.Chosen.size() == 2; }));
    EXPECT_EQ(windows.Tray().FindItem(target.Handle, 1), nullptr);
    EXPECT_TRUE(RunEventsUntil([&] { return CallMenu("GetLayout", {0, -1, QStringList()}).type() == QDBusMessage::ErrorMessage; }));
    EXPECT_FALSE(windows.SetTrayIconMenu(target.Handle, 1, program.Tray()));
}

// A host's copy of the exported entries' properties, by id: read whole from GetLayout, then kept
// by each ItemsPropertiesUpdated as hosts keep it (what it carries replaces, what it lists as
// removed goes; a property neither carried nor listed stays as it was).
struct HostsMenuCopy {
    std::map<int, QVariantMap> Items;
    explicit HostsMenuCopy(const DBusMenuLayout& root) {
        for (const DBusMenuLayout& child : root.Children) Items[child.Id] = child.Properties;
    }
    void Apply(const QDBusMessage& update) {
        ASSERT_EQ(update.member(), "ItemsPropertiesUpdated");
        for (const DBusMenuItem& item : qdbus_cast<DBusMenuItemList>(update.arguments().at(0)))
            for (auto it = item.Properties.cbegin(); it != item.Properties.cend(); ++it) Items[item.Id].insert(it.key(), it.value());
        for (const DBusMenuItemKeys& item : qdbus_cast<DBusMenuItemKeysList>(update.arguments().at(1)))
            for (const QString& key : item.Keys) Items[item.Id].remove(key);
    }
};

// "Masquer" is a check item whichever its state, so that hosts which read the kind of an entry
// once draw its tick when it comes: checked from the host, then cleared by the program, each update
// leaves the host's copy equal to the layout served, the tick's removal included.
TEST_F(SniTray, TheExportedMasquerStaysACheckItemAndEachUpdateKeepsTheHostsCopyWhole) {
    AddItem();
    ExpectLayout(0);
    HostsMenuCopy copy(Layout());
    host->Listen(service, kMenuPath, kMenuInterface, {"ItemsPropertiesUpdated", "LayoutUpdated"});

    ASSERT_EQ(CallMenu("Event", {2, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}).type(),
              QDBusMessage::ReplyMessage);
    ASSERT_TRUE(host->WaitForSignals(1));
    copy.Apply(host->Heard[0]);
    ExpectLayout(1);
    EXPECT_EQ(copy.Items, HostsMenuCopy(Layout()).Items) << "checked";

    // Cleared from the window's own menu: the host hears of it at the icon's next update.
    program.Entries[1].Checked = false;
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    ASSERT_TRUE(host->WaitForSignals(2));
    copy.Apply(host->Heard[1]);
    ExpectLayout(0);
    EXPECT_EQ(copy.Items, HostsMenuCopy(Layout()).Items) << "cleared";
    EXPECT_EQ(copy.Items[2].value("toggle-type"), QVariant(QStringLiteral("checkmark")));
    EXPECT_EQ(copy.Items[2].value("toggle-state"), QVariant(0));
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
}

// The label of a caption in an exported menu: the access key's "&" becomes "_", a literal "_"
// is doubled, "&&" is a literal "&".
TEST(DBusMenuLabel, MarksTheAccessKeyTheWayDbusmenuDoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Masquer", "_Masquer"},       {"A propos de ...", "A propos de ..."}, {"Sau&ver", "Sau_ver"},
        {"nom_de_fichier", "nom__de__fichier"}, {"Pile && face", "Pile & face"},   {"&Un &deux", "_Un deux"},
        {"&É", "_É"}};
    for (const auto& [caption, label] : cases) EXPECT_EQ(DBusMenuExport::Label(caption), QString::fromUtf8(label)) << caption;
}

// Where the pointer is, for a test that places it: the offscreen platform keeps what it is given.
void PutPointerAt(int x, int y) {
    QCursor::setPos(x, y);
    ASSERT_EQ(QCursor::pos(), QPoint(x, y)) << "the platform does not place the pointer: the points below would tell nothing";
}

// A host's point is in the host's own idea of coordinates (or 0, 0): the program reads the
// pointer, where the host's click left it. The two differ here, so that the point read tells which.
TEST_F(SniTray, AHostsPressIsAnsweredFirstThenDeliveredWithThePointerWhereTheProgramOpensItsMenu) {
    AddItem();
    PutPointerAt(40, 50);
    const Point at{40, 50};
    QDBusPendingCall press = host->Start(service, kItemPath, kItemInterface, "ContextMenu", {300, 200});
    // The program opens its menu modally from the delivery: the host has its answer by then.
    target.OnMessage = [&] {
        EXPECT_TRUE(RunEventsUntil([&] { return press.isFinished(); })) << "delivered before the host's call was answered";
    };
    ASSERT_TRUE(RunEventsUntil([&] { return target.Received.size() == 1; }));
    EXPECT_FALSE(press.isError());
    target.OnMessage = nullptr;
    for (const char* method : {"Activate", "SecondaryActivate", "Scroll", "Activate"}) {
        const QVariantList arguments = QLatin1String(method) == QLatin1String("Scroll")
                                           ? QVariantList{120, QStringLiteral("vertical")}
                                           : QVariantList{10, 10};
        EXPECT_EQ(CallItem(method, arguments).type(), QDBusMessage::ReplyMessage) << method;
    }
    ASSERT_TRUE(RunEventsUntil([&] { return target.Received.size() == 4; }));
    RunQueued();
    EXPECT_EQ(target.Received, (std::vector<IconWindow::Got>{
                                   {WM_RBUTTONDOWN, at}, {WM_LBUTTONDOWN, at}, {WM_MBUTTONDOWN, at}, {WM_LBUTTONDOWN, at}}))
        << "a scroll is not a press";
    EXPECT_EQ(CallItem("Activate", {QStringLiteral("x")}).errorName(), "org.freedesktop.DBus.Error.UnknownMethod");

    // An icon removed before its call is delivered: nothing reaches the window.
    windows.ShellNotifyIcon(NIM_DELETE, data);
    RunQueued();
    EXPECT_EQ(target.Received.size(), 4u);
}

// The animation while connected, on a host: a new picture each second, the description changed
// once a minute, the menu read each second, a signal each second. Nothing may pile up: not the
// heap, not the picture handles, not the file descriptors. Allocations are counted by the C
// library's arena (under the sanitizers their own allocator keeps them, and that part checks
// nothing).
TEST_F(SniTray, AnAnimatedItemKeepsMemoryAndHandlesFlat) {
    AddItem();
    const QImage frames[] = {Solid(16, Qt::red), Solid(16, Qt::yellow), Solid(16, Qt::blue)};
    const std::size_t handlesBefore = IconHandleCount();
    auto openFiles = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
        return n;
    };
    int second = 0;
    auto secondsConnected = [&](int n) {
        for (int i = 0; i < n; ++i, ++second) {
            ShowPicture(frames[second % 3]);
            windows.SetTrayIconDescription(target.Handle, 1, "connecté depuis " + std::to_string(second / 60) + " minutes");
            QCoreApplication::processEvents();  // the signal goes out
        }
        // Once the host has this answer, the item has written everything sent before it.
        EXPECT_EQ(Item("Status"), "Active");
    };
    secondsConnected(300);
    const std::size_t heapBefore = mallinfo2().uordblks;
    const auto filesBefore = openFiles();
    secondsConnected(3000);
    const std::size_t heapAfter = mallinfo2().uordblks;
    // Less than 80 bytes a second: a picture, a signal or a string kept each second would be
    // more. (What the heap holds at rest moves by some 100 KB from one machine to another: a
    // fresh Debian 12 measured 116 KB once.)
    EXPECT_LT(heapAfter, heapBefore + 240 * 1024) << "the heap grew by " << (heapAfter - heapBefore) << " bytes over 3000 seconds";
    EXPECT_EQ(openFiles(), filesBefore);
    EXPECT_EQ(IconHandleCount(), handlesBefore);
    EXPECT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
}

// ---- In an XEmbed tray ------------------------------------------------------------------------

TEST_F(QtTray, AnXEmbedIconExportsNoMenuAndDeliversThePressAtOnceWithItsPoint) {
    QSystemTrayIcon* icon = AddXEmbedIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(windows.Tray().FindItem(target.Handle, 1), nullptr);
    EXPECT_EQ(icon->contextMenu(), nullptr) << "Qt would open it on the right button, over the program's menu";
    // Qt's activation carries no point: the program reads where the pointer is, which is where
    // the press left it. A new place for each press, so that a point kept from an earlier press
    // (or none read at all) shows.
    const Point places[] = {{120, 45}, {610, 380}, {33, 700}};
    const QSystemTrayIcon::ActivationReason reasons[] = {QSystemTrayIcon::Context, QSystemTrayIcon::Trigger,
                                                         QSystemTrayIcon::DoubleClick};
    for (int i = 0; i < 3; ++i) {
        PutPointerAt(places[i].x, places[i].y);
        emit icon->activated(reasons[i]);
    }
    EXPECT_EQ(target.Received, (std::vector<IconWindow::Got>{
                                   {WM_RBUTTONDOWN, places[0]}, {WM_LBUTTONDOWN, places[1]}, {WM_LBUTTONDBLCLK, places[2]}}));

    // The program may remove the icon from its own handler.
    target.OnMessage = [&] { windows.ShellNotifyIcon(NIM_DELETE, data); };
    emit icon->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(windows.Tray().Find(target.Handle, 1), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Qt shows an XEmbed icon's tooltip only while the pointer rests on it: the description is its
// second line there.
TEST_F(QtTray, AnXEmbedIconsToolTipCarriesTheDescriptionOnItsSecondLine) {
    QSystemTrayIcon* icon = AddXEmbedIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), "Lignoscope");
    ASSERT_TRUE(windows.SetTrayIconDescription(target.Handle, 1, "déconnecté ; total 2 heures"));
    EXPECT_EQ(icon->toolTip(), QString::fromUtf8("Lignoscope\ndéconnecté ; total 2 heures"));
    data.Tip = "Autre";
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_EQ(icon->toolTip(), QString::fromUtf8("Autre\ndéconnecté ; total 2 heures"));
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    EXPECT_FALSE(windows.SetTrayIconDescription(target.Handle, 1, "sans icône"));
}

// A panel takes the picture of its own size from those the icon offers: each must be the
// 16-pixel picture with whole pixels, never a blurred scaling.
TEST_F(QtTray, TheIconOffersThePictureAtEverySizePanelsDrawCrisp) {
    QImage frame(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) frame.setPixelColor(x, y, QColor::fromHsv((x * 16 + y * 7) % 360, 200, 100 + x * 9, x == 0 ? 0 : 255));
    const HICON handle = CreateIconHandle(frame);
    data.Icon = handle;
    QSystemTrayIcon* icon = AddXEmbedIcon();
    ASSERT_NE(icon, nullptr);
    const QList<QSize> offered = icon->icon().availableSizes();
    struct Case {
        int Size, Factor, Border;
    };
    for (Case c : {Case{16, 1, 0}, Case{22, 1, 3}, Case{24, 1, 4}, Case{32, 2, 0}, Case{48, 3, 0}, Case{64, 4, 0}}) {
        SCOPED_TRACE(c.Size);
        EXPECT_TRUE(offered.contains(QSize(c.Size, c.Size)));
        const QImage got = icon->icon().pixmap(QSize(c.Size, c.Size)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(got.size(), QSize(c.Size, c.Size));
        int wrong = 0;
        for (int y = 0; y < c.Size; ++y)
            for (int x = 0; x < c.Size; ++x) {
                const int sx = (x - c.Border) / c.Factor, sy = (y - c.Border) / c.Factor;
                const bool inside = x >= c.Border && y >= c.Border && sx < 16 && sy < 16;
                const QRgb want = inside ? frame.pixel(sx, sy) : qRgba(0, 0, 0, 0);
                const QRgb have = got.pixel(x, y);
                if (qAlpha(want) == 0 ? qAlpha(have) != 0 : have != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    DestroyIconHandle(handle);
}

// A picture the program describes with drawings of it at other sizes (its animation's frames,
// its icon) is offered at each size as drawn, pixel for pixel, and as the program's own pixels
// at its own size; a size it has no drawing for is still offered, made from the picture; an
// undescribed picture is offered as before.
TEST_F(QtTray, ADescribedPictureIsOfferedAsDrawnAtEachSize) {
    const QImage picture = Solid(16, Qt::blue);
    std::vector<QImage> drawn;
    for (int size : {16, 22, 24, 32, 48})  // none at 64; the 16 one differs from the picture
        drawn.push_back(Solid(size, QColor::fromHsv(size * 5, 255, 200)));
    windows.DescribeTrayPicture(picture, drawn, QString());
    const HICON handle = CreateIconHandle(picture);
    data.Icon = handle;
    QSystemTrayIcon* icon = AddXEmbedIcon();
    ASSERT_NE(icon, nullptr);
    auto at = [&](int size) {
        return icon->icon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(at(16), picture);
    for (const QImage& image : drawn) {
        if (image.width() == 16) continue;
        EXPECT_EQ(at(image.width()), image) << image.width();
    }
    EXPECT_EQ(at(64), TrayPictureAtSize(picture, 64));

    const HICON other = CreateIconHandle(Solid(16, Qt::green));
    data.Icon = other;
    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_MODIFY, data));
    EXPECT_EQ(at(48), TrayPictureAtSize(Solid(16, Qt::green), 48));

    ASSERT_TRUE(windows.ShellNotifyIcon(NIM_DELETE, data));
    DestroyIconHandle(handle);
    DestroyIconHandle(other);
}

}  // namespace
}  // namespace platform
