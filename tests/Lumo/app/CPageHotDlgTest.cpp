// The Automatic Settings tab: the folder list and its commands, edits held in the panel until they
// are applied, every field of the four pages into the record and back, refused entries, the
// polling switches on the main window's timer, and a hot-folder pass over the applied list.
#include "MainWindowFixture.h"

#include "Lumo/app/CPageHotDlg.h"
#include "Lumo/app/CPageHotSetAttributeDlg.h"
#include "Lumo/app/CPageHotSetDlg.h"
#include "Lumo/jobs/CHotTask.h"
#include "Lumo/jobs/CPageBitmap.h"
#include "Ostra/ArchiveMemory.h"
#include "platform/FileProbe.h"
#include "support/FolderPickerAnswer.h"
#include "support/PictureFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace
{
// Every regular file can be read: the folder's files are complete before a pass starts.
class OpenProbe : public FileProbe
{
public:
    // QFileInfo::isFile is false for a directory and for a missing path, so only files that exist
    // pass. Whether another process is still writing to one is not looked at.
    bool CanOpenWithNoWriter(const QString& path) override { return QFileInfo(path).isFile(); }
};

// Builds a record with just a description and a path. The other fields keep the defaults of
// HotFolder, which the tests build on: a new folder is enabled, prints in batches and closes them
// after inactivity, so the first click on one of those boxes turns it off.
HotFolder Folder(const QString& description, const QString& path)
{
    HotFolder folder;
    folder.description = description;
    folder.path = path;
    return folder;
}

// The record as it is stored: every field that outlives the program.
QByteArray Stored(const HotFolder& folder)
{
    ArchiveMemory ar(4000);
    WriteHotFolder(ar, folder);
    // Comparing these bytes checks all the stored fields at once, so a test needs no list of
    // fields of its own.
    return ar.Bytes();
}

// Fixture for the tab. The folder list is a global, so each test starts with an empty one, fills
// it before the tab is opened, and leaves the former list behind when it ends.
class HotTabTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Saved before the clear below; TearDown has nothing else to restore from.
        m_oldList = HotFolderList;
        HotFolderList.clear();
    }

    void TearDown() override
    {
        // The base goes first, so anything it does to the global list while it tears down is
        // overwritten by the saved copy on the next line.
        MainWindowTest::TearDown();
        HotFolderList = m_oldList;
    }

    // The helpers below reach the tab through window, so a test calls this before any of them. A
    // test that needs folders in the list assigns HotFolderList earlier still.
    CPageHotDlg& OpenTab()
    {
        CMainDlg_Print& w = Open();
        w.LeftTabs()->setCurrentIndex(1);
        return w.Automatic();
    }

    // Finds a control by its object name, which is its number as text. An unknown id fails the
    // test and gives null. There is a side effect: when the control sits on an editor page, that
    // page becomes the current one, and since Edit, Button and Enabled go through here, they turn
    // pages too.
    QWidget* Control(const QString& id)
    {
        auto* control = window->Automatic().findChild<QWidget*>(id);
        EXPECT_TRUE(control) << id.toStdString();
        if (!control)
            return nullptr;
        // Bring the control's page to the front, as the operator would.
        if (QWidget* page = PageOf(id))
            window->Automatic().Panel().Tabs()->setCurrentWidget(page);
        return control;
    }
    // The editor page that holds the control, left where it is.
    QWidget* PageOf(const QString& id)
    {
        // Starts at the control itself and climbs through its parents until one is an attribute
        // page. The result is null for an unknown id and for a control that lies on no such page.
        for (QWidget* up = window->Automatic().findChild<QWidget*>(id); up; up = up->parentWidget())
            if (qobject_cast<CPageHotSetAttributeDlg*>(up))
                return up;
        return nullptr;
    }
    // The cast gives null when the id belongs to another kind of widget, as well as when it is
    // unknown. Type and Click assert on that before they use the result.
    QLineEdit* Edit(const QString& id) { return qobject_cast<QLineEdit*>(Control(id)); }
    QAbstractButton* Button(const QString& id) { return qobject_cast<QAbstractButton*>(Control(id)); }

    // Replaces the text of an edit by typing.
    void Type(const QString& id, const QString& text)
    {
        QLineEdit* edit = Edit(id);
        ASSERT_TRUE(edit);
        edit->setFocus();
        // With the whole text selected, the first key replaces it, so the new text is not appended
        // to the old one.
        edit->selectAll();
        // keyClicks with an empty string sends no key at all and would leave the old text
        // standing, so an empty entry is typed as Delete on the selection.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    // Clicks a button near its left edge, where a check box or radio button has its mark.
    void Click(const QString& id)
    {
        QAbstractButton* button = Button(id);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Clicks the row instead of setting it from code, so the tab may refuse the change as it would
    // for the operator. Check Selected or EditedIndex afterwards where that matters.
    void Select(int row)
    {
        QListWidget* list = window->Automatic().List();
        // An item view takes its mouse events on the viewport, and visualItemRect is given in the
        // viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Gives the selected row, or -1 for none. It asks for the selected items and not for the
    // current row, because Qt can keep a current row while nothing is selected.
    int Selected() const
    {
        const QList<QListWidgetItem*> items = window->Automatic().List()->selectedItems();
        return items.isEmpty() ? -1 : window->Automatic().List()->row(items.front());
    }

    // Qt also reports a control as disabled when a parent is, so this covers a whole page that is
    // switched off. The id has to exist.
    bool Enabled(const QString& id) { return Control(id)->isEnabled(); }

private:
    QList<HotFolder> m_oldList;
};

TEST_F(HotTabTest, TheListShowsTheFoldersAndItsCommandsFollowTheSelection)
{
    // The off folder has sub-directories set as well, so the icon expected for it below, 110,
    // shows that being off counts before sub-directories, which alone give 111. Its empty
    // description leaves the path alone in the row, without the dash.
    HotFolder off = Folder(QString(), QStringLiteral("/in/b"));
    off.enabled = false;
    off.subDirectories = true;
    HotFolder deep = Folder(QStringLiteral("C"), QStringLiteral("/in/c"));
    deep.subDirectories = true;
    HotFolderList = {Folder(QStringLiteral("Hot A"), QStringLiteral("/in/a")), off, deep};
    CPageHotDlg& tab = OpenTab();
    QListWidget* list = tab.List();

    ASSERT_EQ(list->count(), 3);
    const struct
    {
        QString text;
        int icon;
    } items[] = {{"Hot A - /in/a", 109}, {"/in/b", 110}, {"C - /in/c", 111}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->item(i)->text(), items[i].text);
        EXPECT_EQ(list->item(i)->data(CPageHotDlg::IconRole).toInt(), items[i].icon) << i;
    }

    // Nothing selected: no command on a folder, and the panel is off.
    for (const char* id : {"1053", "1055", "1057", "1058"})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(tab.Panel().HasRecord());
    EXPECT_FALSE(tab.Panel().Tabs()->widget(0)->isEnabled());

    // Up is off for the first row and down for the last; the middle row has both.
    const struct
    {
        int row;
        bool up, down;
    } ends[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto& end : ends) {
        Select(end.row);
        EXPECT_EQ(tab.EditedIndex(), end.row);
        EXPECT_TRUE(Enabled("1053"));
        EXPECT_TRUE(Enabled("1055"));
        EXPECT_EQ(Enabled("1057"), end.up) << end.row;
        EXPECT_EQ(Enabled("1058"), end.down) << end.row;
        EXPECT_EQ(Edit("1085")->text(), HotFolderList[end.row].path);
    }

    // Up moves the record; the panel goes on with the same folder.
    Click("1057");
    // The loop above left row 2 selected, so Up swaps it with row 1: Hot A, /in/b, C becomes Hot
    // A, C, /in/b. Selection and edited index both follow the record to row 1.
    ASSERT_EQ(HotFolderList.size(), 3);
    EXPECT_EQ(HotFolderList[1].description, "C");
    EXPECT_EQ(HotFolderList[2].path, "/in/b");
    EXPECT_EQ(list->item(1)->text(), "C - /in/c");
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(tab.EditedIndex(), 1);
    EXPECT_EQ(Edit("1087")->text(), "C");
    Click("1058");
    EXPECT_EQ(HotFolderList[2].description, "C");
    EXPECT_EQ(Selected(), 2);
    // C is last again, so the commands have to be worked out anew after a move and not just after
    // a click in the list.
    EXPECT_FALSE(Enabled("1058"));

    // New: a default folder, selected and shown.
    Click("1052");
    ASSERT_EQ(HotFolderList.size(), 4);
    EXPECT_EQ(Selected(), 3);
    EXPECT_TRUE(HotFolderList[3].path.isEmpty());
    // The new folder gets an id of its own and does not share that of an existing record.
    EXPECT_NE(HotFolderList[3].id, HotFolderList[0].id);
    EXPECT_TRUE(tab.Panel().HasRecord());
    EXPECT_EQ(Edit("1104")->text(), "~");

    // Remove: the folder goes and nothing is edited any more.
    Select(0);
    Click("1053");
    ASSERT_EQ(HotFolderList.size(), 3);
    EXPECT_EQ(HotFolderList[0].path, "/in/b");
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "/in/b");
    EXPECT_EQ(Selected(), -1);
    // The edited index has to be dropped with the folder. If it stayed at 0 it would now name
    // /in/b, and the panel's values could be applied to the wrong record.
    EXPECT_EQ(tab.EditedIndex(), -1);
    EXPECT_FALSE(tab.Panel().HasRecord());
    EXPECT_FALSE(Enabled("1053"));
    EXPECT_FALSE(tab.Panel().Tabs()->widget(0)->isEnabled());
}

TEST_F(HotTabTest, EditsWaitForApplyAnotherFolderOrEnableThisFolder)
{
    HotFolderList = {Folder(QStringLiteral("Hot A"), QStringLiteral("/in/a")), Folder(QStringLiteral("Hot B"), QStringLiteral("/in/b"))};
    CPageHotDlg& tab = OpenTab();

    Select(0);
    // A folder that was only selected has nothing to apply; the first typed key turns on both
    // Apply (1105) and Revert (1106).
    EXPECT_FALSE(Enabled("1105"));
    Type("1087", "Counter");
    EXPECT_EQ(HotFolderList[0].description, "Hot A") << "held in the panel";
    EXPECT_TRUE(Enabled("1105"));
    EXPECT_TRUE(Enabled("1106"));

    // Selecting another folder applies first.
    Select(1);
    EXPECT_EQ(HotFolderList[0].description, "Counter");
    EXPECT_EQ(tab.List()->item(0)->text(), "Counter - /in/a");
    EXPECT_EQ(Edit("1087")->text(), "Hot B");

    // New drops what was typed.
    Type("1087", "Lost");
    Click("1052");
    // Selecting a row applies the panel, but New does not: the list still holds "Hot B" and "Lost"
    // is gone.
    EXPECT_EQ(HotFolderList[1].description, "Hot B");

    // "Enable this folder" applies the panel with the switch.
    Select(1);
    Type("1087", "Kept");
    Click("1055");
    // The folder was on by default, so this one click turns it off, and the description still held
    // in the panel goes into the record along with it.
    EXPECT_EQ(HotFolderList[1].description, "Kept");
    EXPECT_FALSE(HotFolderList[1].enabled);
    EXPECT_EQ(tab.List()->item(1)->data(CPageHotDlg::IconRole).toInt(), 110);

    // Revert brings back what was applied last, not what the folder had before.
    Type("1087", "One");
    Click("1105");
    EXPECT_EQ(HotFolderList[1].description, "One");
    EXPECT_FALSE(Enabled("1105"));
    Type("1087", "Two");
    Click("1106");
    // The record went from "Kept" to "One" by Apply, and "Two" was only typed, so Revert has to
    // show "One".
    EXPECT_EQ(Edit("1087")->text(), "One");
    EXPECT_EQ(HotFolderList[1].description, "One");
    EXPECT_FALSE(Enabled("1105"));
    EXPECT_FALSE(Enabled("1106"));
}

TEST_F(HotTabTest, EveryFieldIsShownAndAppliedIntoTheRecord)
{
    // Wallet is added before Album, so finding Album at entry 1 below proves that the list is
    // sorted by name and not kept in the order of adding.
    CPacks packs;
    packs.AddPack(CPacks::CPack(QStringLiteral("pack-b"), QStringLiteral("Wallet")));
    packs.AddPack(CPacks::CPack(QStringLiteral("pack-a"), QStringLiteral("Album")));

    // The numbers and texts differ from one another, so a control tied to the wrong field shows a
    // wrong value instead of passing by chance.
    HotFolder folder = Folder(QStringLiteral("Desk"), QStringLiteral("/in/desk"));
    folder.subDirectories = true;
    folder.minutes = 5;
    folder.closeOnTrigger = true;
    folder.triggerPattern = QStringLiteral("*.go");
    // The panel shows the crop in percent and turns the sign of y round: 0.25, -0.5 and 1.2 appear
    // as +25, +50 and 120.
    folder.crop = CropScale(0.25, -0.5, 1.2);
    // Red, green, blue, brightness and contrast, in that order; the table below expects them as
    // +1, +2, +3, +4 and +5.
    folder.corrections.Set(1, 2, 3, 4, 5, 0);
    folder.packId = QStringLiteral("pack-b");
    folder.copies = 7;
    folder.copiesFromName = false;
    folder.action = HotFolder::ActionMove;
    folder.prefix = QStringLiteral("old-");
    folder.subDirectory = QStringLiteral("done");
    HotFolderList = {folder};
    CPageHotDlg& tab = OpenTab();
    // The packs have to be known before the folder is shown, because an id that is not in the list
    // shows the same-size entry and would be stored as no pack.
    tab.RefreshPacks(packs);
    Select(0);

    const std::pair<const char*, QString> shown[] = {
        {"1087", "Desk"}, {"1085", "/in/desk"}, {"1060", "5"},  {"1064", "*.go"}, {"1088", "+4"},
        {"1089", "+5"},   {"1090", "+1"},       {"1091", "+2"}, {"1092", "+3"},   {"1093", "120"},
        {"1094", "+25"},  {"1095", "+50"},      {"1099", "7"},  {"1104", "old-"}, {"1113", "done"},
    };
    for (const auto& [id, text] : shown)
        EXPECT_EQ(Edit(id)->text(), text) << id;
    auto* pack = qobject_cast<QComboBox*>(Control("1098"));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->currentText(), "Wallet");
    EXPECT_EQ(pack->itemText(1), "Album") << "packs by name after the same-size entry";

    // Applied unchanged, the stored record is the same to the byte.
    ASSERT_TRUE(tab.ApplyEdits());
    // The local folder is a copy that the tab cannot reach, so it still holds the values from
    // before the edits were applied.
    EXPECT_EQ(Stored(HotFolderList[0]), Stored(folder));
    EXPECT_DOUBLE_EQ(HotFolderList[0].crop.x, 0.25);
    // Shown as +50, the value has to come back as -0.5, with the sign turned round a second time.
    EXPECT_DOUBLE_EQ(HotFolderList[0].crop.y, -0.5);

    // Each edit in turn, applied with "Apply".
    const struct
    {
        const char* id;
        QString typed; // clicked when empty
        // Looks at the record in HotFolderList after Apply, not at the control.
        std::function<bool(const HotFolder&)> took;
    } edits[] = {
        {"1087", "Front desk", [](const HotFolder& f) { return f.description == "Front desk"; }},
        {"1085", "/srv/hot", [](const HotFolder& f) { return f.path == "/srv/hot"; }},
        {"1056", {}, [](const HotFolder& f) { return !f.subDirectories; }},
        {"1060", "15", [](const HotFolder& f) { return f.minutes == 15; }},
        {"1059", {}, [](const HotFolder& f) { return !f.closeAfterInactivity; }},
        {"1064", "go*.txt", [](const HotFolder& f) { return f.triggerPattern == "go*.txt"; }},
        {"1062", {}, [](const HotFolder& f) { return !f.closeOnTrigger; }},
        {"1114", {}, [](const HotFolder& f) { return f.sortNumerically; }},
        {"1112", {}, [](const HotFolder& f) { return f.sortReverse; }},
        {"1111", {}, [](const HotFolder& f) { return f.sortMode == HotFolder::SortByTime; }},
        {"1088", "-12", [](const HotFolder& f) { return f.corrections.Brightness() == -12; }},
        {"1089", "-7", [](const HotFolder& f) { return f.corrections.Contrast() == -7; }},
        {"1090", "30", [](const HotFolder& f) { return f.corrections.Red() == 30; }},
        {"1091", "-40", [](const HotFolder& f) { return f.corrections.Green() == -40; }},
        {"1092", "9", [](const HotFolder& f) { return f.corrections.Blue() == 9 && f.corrections.Red() == 30; }},
        {"1096", {}, [](const HotFolder& f) { return f.corrections == Corrections(); }},
        {"1093", "250", [](const HotFolder& f) { return f.crop.scale == 2.5; }},
        {"1094", "-30", [](const HotFolder& f) { return f.crop.x == -0.3; }},
        {"1095", "40", [](const HotFolder& f) { return f.crop.y == -0.4 && f.crop.x == -0.3; }},
        {"1097", {}, [](const HotFolder& f) { return f.crop.x == 0 && f.crop.y == 0 && f.crop.scale == 1; }},
        {"1099", "4", [](const HotFolder& f) { return f.copies == 4; }},
        {"1099", "none", [](const HotFolder& f) { return f.copies == 1; }},
        {"1122", {}, [](const HotFolder& f) { return f.copiesFromName; }},
        {"1102", {}, [](const HotFolder& f) { return f.action == HotFolder::ActionRename; }},
        {"1104", "done-", [](const HotFolder& f) { return f.prefix == "done-"; }},
        {"1103", {}, [](const HotFolder& f) { return f.action == HotFolder::ActionMove; }},
        {"1113", "printed", [](const HotFolder& f) { return f.subDirectory == "printed"; }},
        {"1101", {}, [](const HotFolder& f) { return f.action == HotFolder::ActionDelete; }},
        {"1107", {}, [](const HotFolder& f) { return !f.batchPrinting; }},
    };
    // The rows build on one another, so their order matters. Minutes and trigger pattern are typed
    // before the boxes they depend on are cleared, and the prefix and sub-directory after their
    // action is chosen, since a disabled edit takes no keys. Batch printing goes last because
    // turning it off disables a group of controls. Some rows also check that an earlier value
    // survived, such as red at 30 when blue becomes 9.
    for (const auto& edit : edits) {
        if (edit.typed.isNull())
            Click(edit.id);
        else
            Type(edit.id, edit.typed);
        Click("1105");
        EXPECT_TRUE(edit.took(HotFolderList[0])) << edit.id << " " << edit.typed.toStdString();
        // After Apply the panel has to hold the same record as the list, or the next edit would
        // start from old values and undo this one.
        EXPECT_EQ(Stored(tab.Panel().HeldRecord()), Stored(HotFolderList[0])) << edit.id;
    }
    // No entry was refused on the way. That includes "none" as the number of copies, which is
    // taken as 1 without a message.
    EXPECT_TRUE(boxes.isEmpty());

    // The pack list: another pack, then the same-size entry.
    pack->setCurrentIndex(1);
    // Qt emits activated only when the user picks an entry, not for setCurrentIndex, so the test
    // emits it to stand for the choice.
    pack->activated(1);
    EXPECT_TRUE(Enabled("1105"));
    Click("1105");
    EXPECT_EQ(HotFolderList[0].packId, "pack-a");
    pack->setCurrentIndex(0);
    // No activated this time: ApplyEdits reads the entry from the combo box itself, and entry 0 is
    // stored as an empty pack id.
    ASSERT_TRUE(tab.ApplyEdits());
    EXPECT_TRUE(HotFolderList[0].packId.isEmpty());

    // "Browse": a folder picked becomes the path; a cancelled picker changes nothing.
    QTemporaryDir picked;
    // The second argument is the picker's outcome: false for cancelled, true for accepted.
    AnswerFolderPicker(picked.path(), false);
    Click("1086");
    EXPECT_EQ(Edit("1085")->text(), "/srv/hot");
    EXPECT_FALSE(Enabled("1105"));
    AnswerFolderPicker(picked.path(), true);
    Click("1086");
    // Both paths are made canonical because a temporary directory may be reached through a
    // symbolic link and so be spelled in two ways.
    EXPECT_EQ(QDir(Edit("1085")->text()).canonicalPath(), QDir(picked.path()).canonicalPath());
    EXPECT_TRUE(Enabled("1105"));
}

TEST_F(HotTabTest, ARefusedEntryNamesItselfAndChangesNothing)
{
    HotFolderList = {Folder(QStringLiteral("Hot A"), QStringLiteral("/in/a")), Folder(QStringLiteral("Hot B"), QStringLiteral("/in/b"))};
    CPageHotDlg& tab = OpenTab();
    Select(0);
    // Kept as bytes, so a refusal that had already written some other field of the record would
    // show as well.
    const QByteArray before = Stored(HotFolderList[0]);

    // Both "ten" and 99999999999 get this text, as the latter does not fit a 32-bit integer. 70000
    // can be read as a number and fails on the range instead, so it has a message of its own.
    const QString integer = QStringLiteral("Please enter an integer.");
    const struct
    {
        const char* choice; // clicked first, when given
        const char* id;
        QString typed;
        QString message; // the start of the box's text
    } refused[] = {
        {nullptr, "1060", "ten", integer},
        {nullptr, "1060", "99999999999", integer},
        {nullptr, "1060", "70000", "Please enter an integer between 0 and 32767."},
        {"1102", "1104", "../", "The prefix becomes part of the file name"},
        {"1102", "1104", "a\\b", "The prefix becomes part of the file name"},
        {"1103", "1113", "../out", "The sub-directory is one folder name"},
        {"1103", "1113", "/tmp", "The sub-directory is one folder name"},
        {"1103", "1113", "", "Please enter the sub-directory"},
    };
    for (const auto& entry : refused) {
        // The prefix edit is enabled only under rename (1102) and the sub-directory edit only
        // under move (1103); without the choice the typed keys would be lost.
        if (entry.choice)
            Click(entry.choice);
        Type(entry.id, entry.typed);
        // Emptied after the typing, so the one box counted below must come from Apply.
        boxes.clear();
        Click("1105");
        ASSERT_EQ(boxes.size(), 1) << entry.id << " " << entry.typed.toStdString();
        EXPECT_TRUE(boxes[0].text.startsWith(entry.message)) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].icon, MessageBox::Icon::Warning);
        EXPECT_EQ(Stored(HotFolderList[0]), before) << entry.id;
        EXPECT_TRUE(Enabled("1105")) << "the edits wait to be mended";

        // The refused entry's page comes to the front.
        tab.Panel().Tabs()->setCurrentIndex(0);
        boxes.clear();
        Click("1105");
        EXPECT_EQ(boxes.size(), 1u);
        // PageOf leaves the tabs alone. Looking the control up with Control or Edit would bring
        // its page to the front and the check would pass whatever Apply did.
        EXPECT_EQ(tab.Panel().Tabs()->currentWidget(), PageOf(entry.id)) << entry.id;

        // Nor does another folder take over while the entry stands.
        boxes.clear();
        Select(1);
        EXPECT_EQ(boxes.size(), 1u);
        // The click on row 1 is answered with the message, and the selection goes back to the
        // folder whose entry was refused.
        EXPECT_EQ(Selected(), 0);
        EXPECT_EQ(tab.EditedIndex(), 0);
        EXPECT_EQ(Stored(HotFolderList[0]), before);
        // Revert gives the next row of the table a clean panel to start from.
        Click("1106");
    }

    // A period that is no number is refused when the edit is left; the one in force stays.
    HotPollPeriod = 60;
    for (const QString& text : {QStringLiteral("12x"), QStringLiteral("99999999999")}) {
        boxes.clear();
        Edit("1115")->setText(text);
        // Return ends the edit, which is when the text is judged. The edit then shows the period
        // in force again in place of the refused text.
        QTest::keyClick(Edit("1115"), Qt::Key_Return);
        ASSERT_EQ(boxes.size(), 1) << text.toStdString();
        EXPECT_EQ(boxes[0].text, integer);
        EXPECT_EQ(HotPollPeriod, 60);
        EXPECT_EQ(Edit("1115")->text(), "60");
    }
}

TEST_F(HotTabTest, ControlsAreEnabledByTheChoicesTheyHangOn)
{
    HotFolder folder = Folder(QStringLiteral("Hot A"), QStringLiteral("/in/a"));
    folder.action = 9;          // no after-print action the page offers
    folder.packId = QStringLiteral("deleted-pack");
    HotFolderList = {folder};
    CPageHotDlg& tab = OpenTab();
    Select(0);

    const char* batchControls[] = {"1059", "1060", "1062", "1064", "1100", "1111", "1114", "1112"};
    // 1062 and 1064 are left out here: the trigger pattern is still off at this point and is
    // checked on its own below.
    for (const char* id : {"1059", "1060", "1100", "1111", "1114", "1112"})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled("1064")) << "no trigger asked for";
    Click("1107");
    for (const char* id : batchControls)
        EXPECT_FALSE(Enabled(id)) << id;
    // Batch printing is on again, so what gets disabled from here on is due to the single choices
    // and not to the whole group.
    Click("1107");
    Click("1111");
    EXPECT_FALSE(Enabled("1114")) << "numerically only by name";
    Click("1100");
    EXPECT_TRUE(Enabled("1114"));
    Click("1059");
    EXPECT_FALSE(Enabled("1060"));
    Click("1062");
    EXPECT_TRUE(Enabled("1064"));

    // No choice shown for an action outside the three; stored as no action once applied.
    for (const char* id : {"1101", "1102", "1103"})
        EXPECT_FALSE(Button(id)->isChecked()) << id;
    EXPECT_FALSE(Enabled("1104"));
    EXPECT_FALSE(Enabled("1113"));
    Click("1102");
    EXPECT_TRUE(Enabled("1104"));
    EXPECT_FALSE(Enabled("1113"));
    Click("1106");
    // After Revert the action is 9 again, so all three choices have to be unchecked, as they were
    // when the folder was first shown.
    EXPECT_FALSE(Button("1102")->isChecked());

    // A pack that is gone shows the same-size entry and is stored as none.
    EXPECT_EQ(qobject_cast<QComboBox*>(Control("1098"))->currentIndex(), 0);
    // Nothing has been edited since Revert, so 9 becoming 0 and the unknown pack id becoming empty
    // come from reading the pages back into the record.
    ASSERT_TRUE(tab.ApplyEdits());
    EXPECT_EQ(HotFolderList[0].action, 0);
    EXPECT_TRUE(HotFolderList[0].packId.isEmpty());
}

TEST_F(HotTabTest, ThePollingSwitchAndPeriodDriveThePollTimer)
{
    HotPollPeriod = 60;
    OpenTab();
    // A period of 0 means that the timer is not running.
    EXPECT_EQ(window->PollPeriod(), 0);
    Click("1050");
    EXPECT_TRUE(HotPollingEnabled);
    EXPECT_EQ(window->PollPeriod(), 60000);
    // Typed in seconds, expected in milliseconds. A typed 0 still gives 1000, so polling does not
    // run without a pause.
    const std::pair<QString, int> periods[] = {{"5", 5000}, {"0", 1000}, {"90", 90000}};
    for (const auto& [typed, period] : periods) {
        // No Return is pressed: the timer already follows the text while it is typed.
        Type("1115", typed);
        EXPECT_EQ(window->PollPeriod(), period) << typed.toStdString();
    }
    Click("1050");
    EXPECT_FALSE(HotPollingEnabled);
    EXPECT_EQ(window->PollPeriod(), 0);

    // Closing stores what the tab shows.
    Edit("1115")->setText(QStringLiteral("45"));
    window->close();
    // The 45 was put in from code, with no key typed and no Return, so closing has to read the
    // edit itself.
    EXPECT_EQ(HotPollPeriod, 45);
    EXPECT_FALSE(HotPollingEnabled);
}

TEST_F(HotTabTest, TheNextPassWorksWithTheAppliedList)
{
    QTemporaryDir hot;
    ASSERT_TRUE(PictureFixtures::Flat(20, 10, qRgb(9, 8, 7)).save(hot.filePath("card.png"), "PNG"));
    OpenProbe probe;
    // Declared after probe and therefore destroyed before it, so the installed pointer does not
    // outlive the object.
    FileProbe::Scoped installed(&probe);

    HotFolder folder = Folder(QStringLiteral("Hot"), hot.path());
    folder.enabled = false;
    folder.batchPrinting = false;
    folder.action = 0;
    // With this off, the copies field decides, and the 3 typed below is what the page has to
    // carry.
    folder.copiesFromName = false;
    HotFolderList = {folder};
    OpenTab();
    Select(0);
    Type("1099", "3");

    CHotTask task;
    // One full pass: starts a scan over the list as it is now, runs the event loop until the scan
    // is over, then takes the finds one by one until PopFound returns an empty one. The lambda
    // keeps the same task, so both passes run on one object.
    const auto pass = [&task] {
        QList<std::shared_ptr<CPage>> pages;
        EXPECT_TRUE(task.StartScan(HotFolderList));
        EXPECT_TRUE(PumpUntil([&task] { return !task.IsScanning(); }));
        for (CHotTask::FOUND found = task.PopFound(); !found.IsEmpty(); found = task.PopFound())
            pages += found.pages.pages;
        return pages;
    };
    // The 3 is typed but not applied, and the pass reads HotFolderList and not the panel.
    EXPECT_TRUE(pass().isEmpty()) << "the folder is still off in the list";

    Click("1055"); // on, and the copies with it
    const QList<std::shared_ptr<CPage>> pages = pass();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0]->GetCopies(), 3);
}
} // namespace
