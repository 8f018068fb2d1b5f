// resources/skin-geometry.sh, the skin's geometry as the shell scripts read it (written by
// scripts/generate-form), against the header the art and the region come from and the form as the
// program loads it: a change to either that is not carried into the file fails here, and so does
// a click point that would not drop the skin.
#include <QRegion>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/artgen/SkinRegion.h"
#include "app_fixture.h"
#include "vcl/StdCtrls.h"

namespace {

const std::string kGeometryFile =
    (std::filesystem::path(LIGNOSCOPE_FIXTURES).parent_path().parent_path() / "resources" / "skin-geometry.sh").string();

// The file's KEY=value lines (comments and blank lines aside); a value in single quotes may span
// lines.
std::map<std::string, std::string> ReadAssignments(const std::string& path) {
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::map<std::string, std::string> values;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        const std::size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) {
            at = end + 1;
            continue;
        }
        const std::string key = line.substr(0, eq);
        if (line.size() > eq + 1 && line[eq + 1] == '\'') {
            const std::size_t close = text.find('\'', at + eq + 2);
            if (close == std::string::npos) break;
            values[key] = text.substr(at + eq + 2, close - (at + eq + 2));
            end = text.find('\n', close);
            if (end == std::string::npos) end = text.size();
        } else {
            values[key] = line.substr(eq + 1);
        }
        at = end + 1;
    }
    return values;
}

// A multi-line value's rows, each split into words.
std::vector<std::vector<std::string>> Rows(const std::string& value) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(value);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        rows.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
    }
    return rows;
}

class SkinGeometryTest : public AppFixture {
protected:
    std::map<std::string, std::string> geometry = ReadAssignments(kGeometryFile);

    int Number(const std::string& key) {
        const auto found = geometry.find(key);
        if (found == geometry.end()) {
            ADD_FAILURE() << key << " is missing from " << kGeometryFile;
            return -1;
        }
        return std::stoi(found->second);
    }
    QRect Bounds(const std::string& prefix) {
        return QRect(Number(prefix + "_LEFT"), Number(prefix + "_TOP"), Number(prefix + "_W"), Number(prefix + "_H"));
    }
};

TEST_F(SkinGeometryTest, TheRegionAndThePictureAreTheHeadersOnes) {
    const auto rects = Rows(geometry["SKIN_REGION_RECTS"]);
    ASSERT_EQ(rects.size(), skin::kRegionRects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const skin::Rect& r = skin::kRegionRects[i];
        EXPECT_EQ(rects[i], (std::vector<std::string>{std::to_string(r.left), std::to_string(r.top),
                                                       std::to_string(r.right), std::to_string(r.bottom)}))
            << "rectangle " << i;
    }
    EXPECT_EQ(Number("SKIN_BOX_L"), skin::kRegionBounds.left);
    EXPECT_EQ(Number("SKIN_BOX_T"), skin::kRegionBounds.top);
    EXPECT_EQ(Number("SKIN_BOX_R"), skin::kRegionBounds.right);
    EXPECT_EQ(Number("SKIN_BOX_B"), skin::kRegionBounds.bottom);
    EXPECT_EQ(Number("SKIN_BOX_W"), skin::kRegionBounds.right - skin::kRegionBounds.left);
    EXPECT_EQ(Number("SKIN_BOX_H"), skin::kRegionBounds.bottom - skin::kRegionBounds.top);
    EXPECT_EQ(Number("SKIN_PICTURE_W"), skin::kPictureWidth);
    EXPECT_EQ(Number("SKIN_PICTURE_H"), skin::kPictureHeight);
    int widest = -1;
    for (const skin::Rect& r : skin::kRegionRects)
        if (r.left == skin::kRegionBounds.left && (widest < 0 || r.top < widest)) widest = r.top;
    EXPECT_EQ(Number("SKIN_WIDEST_ROW"), widest);
}

// Every control drawn over the skin, with the place, visibility, text and sizing the form gives
// it; a label that sizes itself to its text keeps only its place once laid out.
TEST_F(SkinGeometryTest, TheControlsAreTheFormsAsTheProgramLoadsIt) {
    CreateForm();
    std::vector<std::string> listed;
    for (const auto& row : Rows(geometry["SKIN_CONTROLS"])) {
        ASSERT_EQ(row.size(), 9u);
        const std::string& name = row[0];
        listed.push_back(name);
        auto* control = dynamic_cast<TControl*>(Form1->FindComponent(name));
        ASSERT_NE(control, nullptr) << name;
        auto* label = dynamic_cast<TLabel*>(control);
        EXPECT_EQ(label != nullptr, row[1] == "TLabel") << name;
        const bool sizesItself = label != nullptr && label->AutoSize();
        EXPECT_EQ(control->Left(), std::stoi(row[2])) << name;
        EXPECT_EQ(control->Top(), std::stoi(row[3])) << name;
        if (!sizesItself) {
            EXPECT_EQ(control->Width(), std::stoi(row[4])) << name;
            EXPECT_EQ(control->Height(), std::stoi(row[5])) << name;
        }
        EXPECT_EQ(control->Visible() ? "True" : "False", row[6]) << name;
        EXPECT_EQ(label != nullptr && !label->Caption().empty() ? "caption" : "-", row[7]) << name;
        EXPECT_EQ(sizesItself || label == nullptr ? "True" : "False", row[8]) << name;
    }
    for (TComponent* c : Form1->Components()) {
        if (dynamic_cast<TControl*>(c) == nullptr || c->Name() == "CoolForm1") continue;
        EXPECT_NE(std::find(listed.begin(), listed.end(), c->Name()), listed.end()) << c->Name() << " is not listed";
    }
    EXPECT_EQ(Bounds("POINTER"), Form1->origine->BoundsRect());
    EXPECT_EQ(Bounds("MARKER"), Form1->Shape1->BoundsRect());
}

// The skin hangs at the Top the file gives, and a click at its point on the pointer (inside the
// region, where the window takes it) drops it to the other one.
TEST_F(SkinGeometryTest, AClickAtThePointersClickPointDropsTheSkin) {
    CreateForm();
    platform::HWND window = Form1->Handle();
    EXPECT_EQ(Form1->Top(), Number("SKIN_TOP_HANGING"));
    const int x = Number("POINTER_CLICK_X");
    const int y = Number("POINTER_CLICK_Y");
    EXPECT_TRUE(windows.Forms.at(window).Mask.contains(QPoint(x, y)));
    windows.Click(window, platform::MouseButton::Left, x, y);
    EXPECT_EQ(Form1->Top(), Number("SKIN_TOP_DROPPED"));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
