#pragma once
// Helpers of the DXF tests: DXF text built group by group, the options dialog answered from a
// script, and a readable listing of the records a symbol holds.
#include "interchange/Importdxfdlg.h"
#include "InterchangeTestSupport.h"
#include "common/NumberText.h"
#include "ui/ScriptedImportDxfDialog.h"
#include "core/Unitlayout.h"

#include <string>
#include <string_view>

// Group code lines right-aligned as the editor writes them; the value line follows as given.
// The value of the n-th group is on line 2n.
struct DxfText {
    std::string text;
    DxfText& G(int code, std::string_view value) {
        text += CFormat("%3d\n", code);
        text += value;
        text += "\n";
        return *this;
    }
    DxfText& G(int code, double value) { return G(code, CFormat("%.10g", value)); }
    DxfText& Section(std::string_view name) { return G(0, "SECTION").G(2, name); }
    DxfText& EndSection() { return G(0, "ENDSEC"); }
    DxfText& Eof() { return G(0, "EOF"); }
    // x at code, y at code + 10.
    DxfText& P(int code, double x, double y) { return G(code, x).G(code + 10, y); }
    DxfText& Line(double x0, double y0, double x1, double y1, std::string_view layer = "0") {
        return G(0, "LINE").G(8, layer).P(10, x0, y0).P(11, x1, y1);
    }
    DxfText& LayerTable(std::initializer_list<std::string_view> names) {
        Section("TABLES").G(0, "TABLE").G(2, "LAYER").G(70, double(names.size()));
        for (std::string_view n : names) G(0, "LAYER").G(2, n).G(70, 0.0).G(62, 7.0);
        return G(0, "ENDTAB").EndSection();
    }
};

// The whole file around the entities given.
inline std::string EntitiesFile(const DxfText& entities) {
    DxfText d;
    d.Section("ENTITIES");
    d.text += entities.text;
    return d.EndSection().Eof().text;
}

// One line per record: kind, layer and the values that matter, members marked with "+".
inline std::string Describe(const SymbolDescription& s) {
    std::string out;
    for (RecordIndex r = s.FirstRecord(); r != NoRecord; r = s.NextRecord(r)) {
        const std::int32_t* w = s.RecordWords(r);
        const int len = HeaderLength(w[0]);
        if (HeaderHas(w[0], DPMEMBER)) out += "+";
        const auto points = [&](int from, int n) {
            std::string p = "(";
            for (int i = 0; i < n; ++i)
                p += CFormat(i ? ";%d,%d" : "%d,%d", w[from + 2 * i], w[from + 2 * i + 1]);
            return p + ")";
        };
        switch (HeaderKind(w[0])) {
        case DPPOLY:
            out += CFormat("POLY L%d %s", HeaderLayer(w[0]), points(5, (len - 5) / 2));
            break;
        case DPWIRE:
            out += CFormat("WIRE L%d w%d e%d %s", HeaderLayer(w[0]), WidthOf(w[5]), WireEndOf(w[5]),
                           points(6, (len - 6) / 2));
            break;
        case DPCIRCLE: out += CFormat("CIRCLE L%d (%d,%d) r%d", HeaderLayer(w[0]), w[1], w[2], w[3]); break;
        case DPRECT: out += CFormat("RECT L%d %s", HeaderLayer(w[0]), points(1, 2)); break;
        case DPSYMBOL: {
            const TransformMatrix m = ReadMatrix(w + CallMatrixWord);
            const SymbolDescription* called = s.Owner().SymbolById(w[CallIdWord]);
            out += CFormat("CALL %s %.6g %.6g %.6g %.6g %.6g %.6g", called ? called->Name() : "?", m.a + 0.0,
                           m.b + 0.0, m.c + 0.0, m.d + 0.0, m.tx + 0.0, m.ty + 0.0);
            break;
        }
        case DPTEXT: {
            std::string storage;
            const TransformMatrix m = ReadMatrix(w + TextMatrixWord);
            out += CFormat("TEXT L%d (%d,%d) h%d b%.6g \"%s\"", HeaderLayer(w[0]), w[1], w[2], w[4], m.b + 0.0,
                           std::string(TextCharacters(w, storage)));
            break;
        }
        default: out += CFormat("KIND%d L%d", HeaderKind(w[0]), HeaderLayer(w[0])); break;
        }
        out += "\n";
    }
    return out;
}

// The options dialog of the program, answered OK by a script with the unit chosen.
class DxfDialogFixture {
public:
    DxfDialogFixture() { InstallImportDxfDlg(&dialog); }
    ~DxfDialogFixture() { InstallImportDxfDlg(nullptr); }
    void Ok(DxfUnitButton unit, std::string custom = "10.00", std::string width = "0.00") {
        dialog.options.unit = unit;
        dialog.options.customUnit = std::move(custom);
        dialog.options.defLineWidth = std::move(width);
        script.AnswerOk();
    }

    ScriptedImportDxfDialog script;
    TImportDxfDlg dialog;
};
