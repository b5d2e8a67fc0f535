// The metafile picture of a layout window: kind by extension, size, background and drawing as
// on the screen, safe saving, and the files read by independent converters.
#include "view/Savemetafile.h"

#include "ui/RecordingMessageBoxes.h"
#include "surface/RecordingSurface.h"
#include "core/Unitselection.h"
#include "ViewTestSupport.h"
#include "surface/WmfRecorder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using gdi::SurfaceOp;

namespace {

class FakeWindowUi : public TLayoutWindowUi {
public:
    int invalidated = 0;
    bool screenBusy = false;   // the form hides its buffer while a paint is under way
    gdi::QImageSurface screen{801, 601, gdi::RGB(255, 255, 255)};
    void InvalidateView() override { ++invalidated; }
    void RepaintViewNow() override {}
    void SetScrollPositions(int, int) override {}
    void SetViewCursor(int) override {}
    bool IsActiveWindow() const override { return true; }
    gdi::Surface* Screen() override { return screenBusy ? nullptr : &screen; }
    void ScreenChanged() override {}
    void SetRulerPositions(std::int64_t, std::int64_t) override {}
    void OpenPopup(TViewPopup, int, int, bool) override {}
    void FocusTree() override {}
    void PostClose() override {}
};

class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "metafile-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::size_t Entries() const {
        return std::size_t(std::distance(std::filesystem::directory_iterator(path_), {}));
    }

private:
    std::filesystem::path path_;
};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::uint32_t U32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
int I16(const std::string& b, std::size_t at) {
    return std::int16_t(std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8));
}

// A window of 801 by 601 pixels showing 0..800 by 0..600 µm: one pixel per µm, pixel row
// 600 - y / 1000.
struct Picture : ::testing::Test {
    TestMainWindow main;
    TestGrid grid;
    RecordingMessageBoxes boxes;
    FakeWindowUi ui;
    TLayoutWindow window{ui};
    Layout& l = window.layout();
    SymbolDescription& top = *l.MainSymbol();
    Scratch dir;

    void SetUp() override {
        l.NewLayer(1, "red", gdi::RGB(255, 0, 0), HatchSolid, 0);
        l.NewLayer(2, "green", gdi::RGB(0, 255, 0), HatchSolid, 0);
        l.NewLayer(3, "blue", gdi::RGB(0, 0, 255), HatchSolid, 0);
        FitView(window.view(), 801, 601, 0, 0, 800000, 600000);
    }
    // The shapes whose places the converters are checked for.
    void AddShapes() {
        top.AddRectangle(100000, 100000, 300000, 200000, 1);
        const std::int32_t triangle[6] = {400000, 100000, 600000, 100000, 500000, 300000};
        top.AddPolygon(triangle, 3, 2);
        top.AddCircle(200000, 400000, 50000, 3);
        SymbolDescription& leaf = *l.NewSymbol(1, "leaf");
        leaf.AddRectangle(0, 0, 50000, 50000, 1);
        top.AddCall(1, 600000, 400000);
        // A measurement left on the view: its label is a block inverted onto the picture.
        top.selection.measureStart = {100000, 550000};
        top.selection.measureEnd = {500000, 550000};
        top.selection.measureVisible = true;
    }
    std::vector<gdi::SurfaceCall> Recorded(const EditorSettings& settings) {
        gdi::RecordingSurface s;
        DrawViewPicture(window.view(), s, settings);
        return s.Calls();
    }
};

}  // namespace

TEST(MetafileKind, WindowsOnlyForTheWmfExtensionInAnyCase) {
    struct Case {
        const char* name;
        gdi::MetafileKind kind;
    };
    for (const Case& c : {Case{"a.wmf", gdi::MetafileKind::Windows}, Case{"/p/A.WMF", gdi::MetafileKind::Windows},
                          Case{"x.Wmf", gdi::MetafileKind::Windows}, Case{"a.emf", gdi::MetafileKind::Enhanced},
                          Case{"a", gdi::MetafileKind::Enhanced}, Case{"a.wmf.emf", gdi::MetafileKind::Enhanced},
                          Case{"dir.wmf/picture", gdi::MetafileKind::Enhanced},
                          Case{"a.wm", gdi::MetafileKind::Enhanced}, Case{"a.wmfx", gdi::MetafileKind::Enhanced}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MetafileKindOf(c.name), c.kind);
    }
}

TEST_F(Picture, SizeOfTheViewsDrawingArea) {
    FitView(window.view(), 800, 600, 0, 0, 800000, 600000);
    ASSERT_EQ(SaveMetaFile(window, dir.File("v.emf")).Save(), 1);
    const std::string emf = Read(dir.File("v.emf"));
    ASSERT_GE(emf.size(), 108u);
    EXPECT_EQ(U32(emf, 0), 1u);
    EXPECT_EQ(U32(emf, 16), 799u);   // inclusive bounds in pixels
    EXPECT_EQ(U32(emf, 20), 599u);
    EXPECT_EQ(U32(emf, 48), emf.size());
    ASSERT_EQ(SaveMetaFile(window, dir.File("v.WMF")).Save(), 1);
    const std::string wmf = Read(dir.File("v.WMF"));
    ASSERT_GE(wmf.size(), 40u);
    EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
    EXPECT_EQ(I16(wmf, 10), 800);
    EXPECT_EQ(I16(wmf, 12), 600);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Picture, BackgroundColourAndRasterOperationAsOnTheScreen) {
    top.AddRectangle(100000, 100000, 300000, 200000, 1);
    for (bool black : {false, true}) {
        SCOPED_TRACE(black ? "black" : "white");
        EditorSettings settings;
        settings.BackgroundBlack = black;
        const std::vector<gdi::SurfaceCall> calls = Recorded(settings);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(gdi::Describe(calls[0]), black ? "FillRect(0,0,801,601,BS_SOLID,RGB(0,0,0))"
                                                 : "FillRect(0,0,801,601,BS_SOLID,RGB(255,255,255))");
        std::vector<std::string> rects;
        for (const gdi::SurfaceCall& c : calls)
            if (c.op == SurfaceOp::Rectangle) {
                rects.push_back(gdi::Describe(c));
                EXPECT_EQ(c.state.rop2, black ? gdi::R2_MERGEPEN : gdi::R2_MASKPEN);
                EXPECT_EQ(c.state.font, LabelFont());   // the metafile entry selects the label font
            }
        EXPECT_EQ(rects, (std::vector<std::string>{"Rectangle(100,400,301,501)"}));
    }
}

TEST_F(Picture, HoldsNeitherGridNorGuideLinesNorSelectionMarks) {
    AddShapes();
    EditorSettings plain;
    const std::vector<gdi::SurfaceCall> without = Recorded(plain);
    EditorSettings busy;
    busy.ShowGrid = true;
    window.HRulerPanel().AddGuideLineAt(250000, true);
    Select(top, top.FirstRecord());
    UpdateSelection(top);
    window.view().SetFrameShown(true);
    std::vector<std::string> a, b;
    for (const auto& c : without) a.push_back(gdi::Describe(c));
    for (const auto& c : Recorded(busy)) b.push_back(gdi::Describe(c));
    EXPECT_EQ(a, b);
}

TEST_F(Picture, MeasurementLabelIsABitmapInvertedOntoThePicture) {
    AddShapes();
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "screen busy" : "screen shown");
        ui.screenBusy = busy;
        ASSERT_EQ(SaveMetaFile(window, dir.File("m.emf")).Save(), 1);
        const std::string emf = Read(dir.File("m.emf"));
        int blocks = 0;
        for (std::size_t at = 0; at + 8 <= emf.size() && U32(emf, at + 4) > 0; at += U32(emf, at + 4)) {
            if (U32(emf, at) != 76) continue;   // EMR_BITBLT
            ++blocks;
            EXPECT_EQ(U32(emf, at + 40), gdi::SRCINVERT);
            // Centred on the line's middle, (300, 50), a little below it.
            const int left = int(U32(emf, at + 24)), upper = int(U32(emf, at + 28));
            const int width = int(U32(emf, at + 32)), height = int(U32(emf, at + 36));
            EXPECT_NEAR(left + width / 2.0, 300, 2);
            EXPECT_NEAR(upper + height / 2.0, 52, 3);
        }
        EXPECT_EQ(blocks, 1);
    }
}

TEST(ClipboardPicture, WindowsMetafileWithoutPlaceableHeaderThroughTheCanvasEntry) {
    // A copied selection 2 mm wide and 1 mm high, pictured 640 by 320 pixels.
    Layout clip;
    clip.NewLayer(1, "red", gdi::RGB(255, 0, 0), HatchSolid, 0);
    clip.MainSymbol()->AddRectangle(0, 0, 1000000, 1000000, 1);
    clip.viewX0 = 0, clip.viewY0 = 0, clip.viewX1 = 2000000, clip.viewY1 = 1000000;
    clip.viewWidth = 2000000, clip.viewHeight = 1000000;
    clip.scaleX = 639.0 / 2000000, clip.scaleY = 319.0 / 1000000;
    clip.twoPixelSize = 6259, clip.onePixelSize = 3129;
    gdi::WmfRecorder recorder(640, 320, gdi::WmfRecorder::Header::None);
    EditorSettings settings;
    settings.BackgroundBlack = true;
    DrawLayoutPicture(clip, recorder, 640, 320, PaintEntry::Canvas, settings);
    const std::vector<std::uint8_t> b = recorder.TakePicture();
    const std::string bytes(b.begin(), b.end());
    EXPECT_EQ(I16(bytes, 0), 1);   // the metafile header first
    std::vector<std::vector<int>> rectangles;
    bool font = false;
    for (std::size_t at = 18; at + 6 <= bytes.size() && U32(bytes, at) >= 3; at += 2 * U32(bytes, at)) {
        const unsigned function = unsigned(std::uint16_t(I16(bytes, at + 4)));
        if (function == 0x041B)
            rectangles.push_back({I16(bytes, at + 12), I16(bytes, at + 10), I16(bytes, at + 8), I16(bytes, at + 6)});
        if (function == 0x020C) {   // the window is the picture's size
            EXPECT_EQ((std::vector<int>{I16(bytes, at + 6), I16(bytes, at + 8)}), (std::vector<int>{320, 640}));
        }
        font = font || function == 0x02FB;
    }
    // The black background one larger than the picture (no outline), then the rectangle.
    EXPECT_EQ(rectangles, (std::vector<std::vector<int>>{{0, 0, 641, 321}, {0, 0, 321, 320}}));
    EXPECT_FALSE(font);   // the canvas entry selects no font
}

TEST_F(Picture, IsNeverCutShortByInputPendingForTheScreen) {
    for (int i = 0; i < 100; ++i) top.AddRectangle(1000 + 7000 * i, 1000, 5000 + 7000 * i, 5000, 1);
    // A screen paint in slices stops at the first look at the input ...
    gdi::QImageSurface screen(801, 601);
    ASSERT_TRUE(window.view().BeginPaint(screen, [] { return DrawPoll::Yield; }));
    ASSERT_EQ(window.view().PaintSlice(), DrawStatus::Yielded);
    const int before = ui.invalidated;
    // ... the picture made meanwhile has every record, and the screen paints anew.
    ASSERT_EQ(SaveMetaFile(window, dir.File("all.emf")).Save(), 1);
    const std::string emf = Read(dir.File("all.emf"));
    int rectangles = 0;
    for (std::size_t at = 0; at + 8 <= emf.size(); at += U32(emf, at + 4)) {
        if (U32(emf, at) == 43) ++rectangles;   // EMR_RECTANGLE
        if (U32(emf, at + 4) == 0) break;
    }
    EXPECT_EQ(rectangles, 1 + 100);   // the background and each record
    EXPECT_GT(ui.invalidated, before);
    window.view().EndPaint();
}

TEST_F(Picture, ReplacesAnOldFileOnlyWithACompleteNewOne) {
    for (int i = 0; i < 200; ++i) top.AddRectangle(1000 + 3000 * i, 1000, 2000 + 3000 * i, 5000, 1);
    const std::string path = dir.File("old.emf");
    { std::ofstream(path, std::ios::binary) << "old picture"; }

    // A file that may grow no further than 1 KiB: the write fails part way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = SaveMetaFile(window, path).Save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(result, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Error while writing the file " + path + ".");
    EXPECT_EQ(boxes.shown()[0].caption, "Error");
    EXPECT_EQ(Read(path), "old picture");
    EXPECT_EQ(dir.Entries(), 1u);   // no temporary file left behind

    ASSERT_EQ(SaveMetaFile(window, path).Save(), 1);
    EXPECT_EQ(U32(Read(path), 0), 1u);

    const std::string nowhere = dir.File("missing/picture.wmf");
    EXPECT_EQ(SaveMetaFile(window, nowhere).Save(), 0);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "Cannot create the file " + nowhere + ".");
}

// ---- independent converters ----

namespace {

bool Available(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string RunTool(const std::string& command, int& status) {
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        status = pclose(p);
    } else {
        status = -1;
    }
    return out;
}

struct Shape {
    std::string kind, colour, stroke, text;
    std::vector<double> v;
};

std::vector<Shape> Shapes(const std::string& listing) {
    std::vector<Shape> out;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream w(line);
        Shape s;
        w >> s.kind;
        if (s.kind != "image") w >> s.colour;
        if (s.kind == "image") s.colour = "-";
        if (s.kind == "polygon") w >> s.stroke;
        if (s.kind == "text") {
            double x, y;
            w >> x >> y;
            s.v = {x, y};
            std::getline(w >> std::ws, s.text);
        } else {
            for (double d; w >> d;) s.v.push_back(d);
        }
        out.push_back(s);
    }
    return out;
}

bool Near(const std::vector<double>& got, const std::vector<double>& want, double tolerance) {
    if (got.size() < want.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i)
        if (std::abs(got[i] - want[i]) > tolerance) return false;
    return true;
}

// One shape of that kind and colour near the expected numbers (leading ones).
void ExpectShape(const std::vector<Shape>& shapes, const std::string& kind, const std::string& colour,
                 const std::vector<double>& want, double tolerance, const std::string& listing) {
    const bool found = std::any_of(shapes.begin(), shapes.end(), [&](const Shape& s) {
        return s.kind == kind && s.colour == colour && Near(s.v, want, tolerance);
    });
    EXPECT_TRUE(found) << kind << " " << colour << " not found near the place expected in:\n" << listing;
}

void CheckConverted(const std::string& listing) {
    const std::vector<Shape> shapes = Shapes(listing);
    // The white background over the whole picture, the red rectangle, the green triangle,
    // the blue disk, the called symbol's red square and its name 2 pixels right of and 1
    // above the call's lower-left corner, the measurement line.
    ExpectShape(shapes, "rect", "FFFFFF", {0, 0, 801, 601}, 3, listing);
    ExpectShape(shapes, "rect", "FF0000", {100, 400, 301, 501}, 1.5, listing);
    ExpectShape(shapes, "polygon", "00FF00", {400, 500, 600, 500, 500, 300}, 1.5, listing);
    ExpectShape(shapes, "ellipse", "0000FF", {200.5, 200.5, 50.5, 50.5}, 1.5, listing);
    ExpectShape(shapes, "rect", "FF0000", {600, 150, 651, 201}, 1.5, listing);
    ExpectShape(shapes, "polyline", "000000", {100, 50, 500, 50}, 1.5, listing);
    const bool label = std::any_of(shapes.begin(), shapes.end(), [](const Shape& s) {
        return s.kind == "text" && s.text == "leaf" && s.colour == "FF0000" && Near(s.v, {602, 199}, 4);
    });
    EXPECT_TRUE(label) << listing;
    // The measurement's label block, centred a little below the middle of its line.
    const bool block = std::any_of(shapes.begin(), shapes.end(), [](const Shape& s) {
        return s.kind == "image" && s.v.size() == 4 && std::abs((s.v[0] + s.v[2]) / 2 - 300) < 4 &&
               std::abs((s.v[1] + s.v[3]) / 2 - 52) < 5;
    });
    EXPECT_TRUE(block) << listing;
}

}  // namespace

namespace {

// Saves the shapes' picture under the name, converts it with the command (%1 the picture,
// %2 the SVG) and checks the shapes in the SVG.
void ConvertAndCheck(Picture& p, const std::string& name, const std::string& command) {
    p.AddShapes();
    const std::string picture = p.dir.File(name), svg = p.dir.File(name + ".svg");
    ASSERT_EQ(SaveMetaFile(p.window, picture).Save(), 1);
    std::string line = command;
    line.replace(line.find("%1"), 2, "'" + picture + "'");
    line.replace(line.find("%2"), 2, "'" + svg + "'");
    int status = 0;
    const std::string log = RunTool(line, status);
    ASSERT_EQ(status, 0) << log;
    const std::string listing = RunTool("/usr/bin/python3 '" SVG_SHAPES_SCRIPT "' '" + svg + "' 801 601", status);
    ASSERT_EQ(status, 0) << listing;
    CheckConverted(listing);
}

}  // namespace

TEST_F(Picture, EnhancedMetafileConvertedByEmf2svg) {
    if (!Available("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv is missing (Debian package emf2svg)";
    ConvertAndCheck(*this, "shapes.emf", "emf2svg-conv -i %1 -o %2");
}

TEST_F(Picture, WindowsMetafileConvertedByWmf2svg) {
    if (!Available("wmf2svg")) GTEST_SKIP() << "wmf2svg is missing (Debian package libwmf-bin)";
    ConvertAndCheck(*this, "shapes.wmf", "wmf2svg -o %2 %1");
}

// A disk taller than the view, centred in it: a reader that sizes the picture by what is drawn
// still finds the picture's own frame, and the disk's visible part at its place.
TEST_F(Picture, ADiskReachingPastTheViewLeavesTheFrameOfAWindowsMetafileAsItIs) {
    if (!Available("wmf2svg")) GTEST_SKIP() << "wmf2svg is missing (Debian package libwmf-bin)";
    top.AddCircle(400000, 300000, 350000, 3);
    const std::string picture = dir.File("disk.wmf"), svg = dir.File("disk.svg");
    ASSERT_EQ(SaveMetaFile(window, picture).Save(), 1);
    int status = 0;
    const std::string log = RunTool("wmf2svg -o '" + svg + "' '" + picture + "'", status);
    ASSERT_EQ(status, 0) << log;
    const std::string listing = RunTool("/usr/bin/python3 '" SVG_SHAPES_SCRIPT "' '" + svg + "' 801 601", status);
    ASSERT_EQ(status, 0) << listing;
    const std::vector<Shape> shapes = Shapes(listing);
    ExpectShape(shapes, "rect", "FFFFFF", {0, 0, 801, 601}, 3, listing);
    // The disk's outline passes 350 pixels left and right of the centre, at the middle row.
    const auto disk = std::find_if(shapes.begin(), shapes.end(), [](const Shape& s) {
        return s.kind == "polygon" && s.colour == "0000FF";
    });
    ASSERT_NE(disk, shapes.end()) << listing;
    double left = 1e9, right = -1e9, high = 1e9, low = -1e9;
    for (std::size_t i = 0; i + 1 < disk->v.size(); i += 2) {
        left = std::min(left, disk->v[i]), right = std::max(right, disk->v[i]);
        high = std::min(high, disk->v[i + 1]), low = std::max(low, disk->v[i + 1]);
    }
    EXPECT_NEAR(left, 50, 2);
    EXPECT_NEAR(right, 751, 2);
    EXPECT_NEAR(high, 0, 2);
    EXPECT_NEAR(low, 601, 2);
}

// The name of a call near the right edge runs past the view: a reader that sizes the picture
// by what is drawn still finds the picture's own frame, and the name where the call is.
TEST_F(Picture, ANameRunningPastTheViewLeavesTheFrameOfAWindowsMetafileAsItIs) {
    if (!Available("wmf2svg")) GTEST_SKIP() << "wmf2svg is missing (Debian package libwmf-bin)";
    SymbolDescription& cell = *l.NewSymbol(1, "a_cell_whose_name_runs_far_past_the_right_edge_of_the_view");
    cell.AddRectangle(0, 0, 20000, 20000, 1);
    top.AddCall(1, 760000, 300000);
    const std::string picture = dir.File("name.wmf"), svg = dir.File("name.svg");
    ASSERT_EQ(SaveMetaFile(window, picture).Save(), 1);
    int status = 0;
    const std::string log = RunTool("wmf2svg -o '" + svg + "' '" + picture + "'", status);
    ASSERT_EQ(status, 0) << log;
    const std::string listing = RunTool("/usr/bin/python3 '" SVG_SHAPES_SCRIPT "' '" + svg + "' 801 601", status);
    ASSERT_EQ(status, 0) << listing;
    const std::vector<Shape> shapes = Shapes(listing);
    // The reader measures text by fonts of its own, a little wider than ours: the frame may
    // lose a character's width, not the name's.
    const auto frame = std::find_if(shapes.begin(), shapes.end(), [](const Shape& s) {
        return s.kind == "rect" && s.colour == "FFFFFF" && s.v.size() == 4;
    });
    ASSERT_NE(frame, shapes.end()) << listing;
    EXPECT_TRUE(Near(frame->v, {0, 0}, 1.5) && std::abs(frame->v[3] - 601) < 1.5) << listing;
    EXPECT_GT(frame->v[2], 801 - 24) << listing;
    const bool label = std::any_of(shapes.begin(), shapes.end(), [](const Shape& s) {
        return s.kind == "text" && s.text.starts_with("a_cell_") && s.v[0] > 720 && s.v[0] < 770;
    });
    EXPECT_TRUE(label) << listing;
}
