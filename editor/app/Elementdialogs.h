#pragma once
// The dialogs of the element commands: the property dialog of every object kind, the layer
// choice for several objects, and the transform, duplicate and text dialogs. Each shows the
// texts it is given and, on OK, hands back what the user left in it; filling and storing is
// the commands' (Objectproperties.h, Transformdialogs.h). The program installs the Qt forms;
// tests a scripted fake.
#include "core/Unitlistviews.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A combo box as plain data: the items and the chosen one (-1: none).
class ComboList : public ComboItems {
public:
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Clear() override;
    void Add(const std::string& text) override;
    void SetSorted(bool sorted) override;
    int Count() const override { return int(items.size()); }
    std::string Text(int index) const override { return items.at(std::size_t(index)); }
    void SetSelected(int index) override { selected = index; }
    int Selected() const override { return selected; }

    std::vector<std::string> items;
    int selected = -1;
    bool sorted = false;
    bool operator==(const ComboList&) const = default;
};

// "Rectangle properties...": the two corners as stored, in micrometres.
struct RectangleFields {
    std::string xmin, ymin, xmax, ymax;   // EditXmin, EditYmin, EditXmax, EditYmax
    ComboList layer;                      // LayerCombo
};

// "Box properties...": centre, length and width in micrometres, the angle in degrees.
struct BoxFields {
    std::string x, y, l, w, a;   // EditX, EditY, EditL, EditW, EditA
    ComboList layer;
};

// "Circle properties..." and "Ring properties..." (the ring has a width).
struct CircleFields {
    std::string x, y, r;
    ComboList layer;
};
struct RingFields {
    std::string x, y, r, w;
    ComboList layer;
};

// "Arc-wire properties...".
struct ArcWireFields {
    std::string xc, yc, xstart, ystart, xstop, ystop, w;
    int endStyle = 0;   // the checked button: 0 Round, 1 Flat, 2 Extended, -1 none
    ComboList layer;
};

// "Symbol instance...": the called symbol, the position in micrometres, the scales in
// percent and the angle in degrees.
struct SymbolCallFields {
    ComboList symbol;   // SymbolComboBox
    std::string x, y, xscale, yscale;
    bool lockAspect = true;   // CheckLockAspect
    std::string angle;
};

// "Text": also the text properties of an existing text.
struct InsertTextFields {
    std::string text;                 // EditText
    std::string x, y;                 // EditX, EditY
    std::string size;                 // EditSize, "Height:"
    std::string xscale, yscale;       // EditXscale, EditYscale
    bool lockAspect = true;           // CheckLockAspect
    std::string angle;                // EditAngle
    ComboList layer;                  // LayerCombo
};

// The pages of "Transform...".
enum class TransformPage { Move, Scale, Rotate, Mirror, GrowShrink };

struct TransformFields {
    TransformPage page = TransformPage::Move;   // the active page
    std::string moveToX = "0.00", moveToY = "0.00";
    bool moveRelative = false, moveCenter = false;
    std::string scaleX = "100", scaleY = "100";
    bool keepAspect = false;
    std::string angle = "0.000", rotX = "0.00", rotY = "0.00";
    bool mirrorHorizontal = true;   // RadioButtonH; false: RadioButtonV
    std::string mirrorOrg = "0.00";
    std::string amount = "0.00";
    bool leaveOriginal = false;     // CheckBoxLeaveOriginal
    bool operator==(const TransformFields&) const = default;
};

// "Duplicate...".
struct DuplicateFields {
    std::string rows = "2", columns = "1", rowSpacing = "1", colSpacing = "1";
    bool operator==(const DuplicateFields&) const = default;
};

class VertexListDialog;

class ElementDialogService {
public:
    virtual ~ElementDialogService() = default;
    // Each true for OK, the fields then holding what the user left in the form.
    virtual bool ShowRectangle(RectangleFields& fields) = 0;
    virtual bool ShowBox(BoxFields& fields) = 0;
    virtual bool ShowCircle(CircleFields& fields) = 0;
    virtual bool ShowRing(RingFields& fields) = 0;
    virtual bool ShowArcWire(ArcWireFields& fields) = 0;
    // "Polygon properties..." or "Wire properties..." as the list holds a polygon or a wire;
    // the form works on the list, which stores its own fields on OK (VertexListDialog::OK).
    virtual bool ShowVertexList(VertexListDialog& list, ComboList& layer) = 0;
    virtual bool ShowSymbolCall(SymbolCallFields& fields) = 0;
    // "Select layer...".
    virtual bool ShowLayerSelect(ComboList& layer) = 0;
    // fontButton runs when "Font..." is pressed.
    virtual bool ShowInsertText(InsertTextFields& fields, const std::function<void()>& fontButton) = 0;
    // These two are the program's one instance of their dialog: the fields keep what the
    // user left in the form also after Cancel.
    virtual bool ShowTransform(TransformFields& fields) = 0;
    virtual bool ShowDuplicate(DuplicateFields& fields) = 0;
};

// The service stays owned by the caller; nullptr removes it. Without one every dialog
// counts as cancelled.
void InstallElementDialogService(ElementDialogService* service);
ElementDialogService* InstalledElementDialogService();
