/*
 * Lets a test drive code that opens element dialogs without a real window. Constructing the object
 * installs it as the service, and destroying it puts the earlier one back, so it must outlive the
 * calls under test, and nested instances must end in reverse order of creation. The caller's
 * fields go to the callback by reference, so the edits reach the caller even when the answer is
 * false.
 */
#pragma once
// Test stand-in for the element dialogs: each dialog runs the test's answer, which looks at
// the fields as shown, changes them as a user would and returns true for OK. A dialog
// without an answer counts as cancelled; `shown` names every dialog in the order shown.
#include "app/Elementdialogs.h"
#include "app/Objectproperties.h"

#include <functional>
#include <string>
#include <vector>

class ScriptedElementDialogs : public ElementDialogService {
public:
    // The initializer runs before the body, so previous_ holds the earlier service and not this
    // object.
    ScriptedElementDialogs() : previous_(InstalledElementDialogService()) { InstallElementDialogService(this); }
    ~ScriptedElementDialogs() override { InstallElementDialogService(previous_); }

    std::function<bool(RectangleFields&)> rectangle;
    std::function<bool(BoxFields&)> box;
    std::function<bool(CircleFields&)> circle;
    std::function<bool(RingFields&)> ring;
    std::function<bool(ArcWireFields&)> arcWire;
    std::function<bool(VertexListDialog&, ComboList&)> vertexList;
    std::function<bool(SymbolCallFields&)> symbolCall;
    std::function<bool(ComboList&)> layerSelect;
    std::function<bool(InsertTextFields&, const std::function<void()>&)> insertText;
    std::function<bool(TransformFields&)> transform;
    std::function<bool(DuplicateFields&)> duplicate;
    std::vector<std::string> shown;

    bool ShowRectangle(RectangleFields& f) override { return Run("rectangle", rectangle, f); }
    bool ShowBox(BoxFields& f) override { return Run("box", box, f); }
    bool ShowCircle(CircleFields& f) override { return Run("circle", circle, f); }
    bool ShowRing(RingFields& f) override { return Run("ring", ring, f); }
    bool ShowArcWire(ArcWireFields& f) override { return Run("arc wire", arcWire, f); }
    bool ShowVertexList(VertexListDialog& list, ComboList& layer) override {
        // One callback serves both kinds of list, so the recorded name comes from the list itself.
        shown.push_back(list.IsWire() ? "wire" : "polygon");
        return vertexList && vertexList(list, layer);
    }
    bool ShowSymbolCall(SymbolCallFields& f) override { return Run("symbol instance", symbolCall, f); }
    bool ShowLayerSelect(ComboList& layer) override { return Run("select layer", layerSelect, layer); }
    bool ShowInsertText(InsertTextFields& f, const std::function<void()>& fontButton) override {
        shown.push_back("text");
        return insertText && insertText(f, fontButton);
    }
    bool ShowTransform(TransformFields& f) override { return Run("transform", transform, f); }
    bool ShowDuplicate(DuplicateFields& f) override { return Run("duplicate", duplicate, f); }

private:
    // Records the name before asking, so a cancelled dialog is listed too. The answer is tested
    // first because calling an empty std::function throws.
    template <class F>
    bool Run(const char* name, const std::function<bool(F&)>& answer, F& fields) {
        shown.push_back(name);
        return answer && answer(fields);
    }
    // Not owned: it is reinstalled by the destructor and must still exist then.
    ElementDialogService* previous_;
};
