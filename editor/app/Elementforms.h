#pragma once
// The Qt forms of the element dialogs: the property dialog of each object kind, the layer
// choice, and the transform, duplicate and text dialogs. Each shows the fields it is given
// and hands back what the user left in it; the vertex lists work on their VertexListDialog.
#include "Elementdialogs.h"
#include "qt/OkRightDlg.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class VertexListModel;

class TRectanglePropertiesDlg : public TOKRightDlg {
public:
    explicit TRectanglePropertiesDlg(QWidget* parent = nullptr);
    void Fill(const RectangleFields& fields);
    RectangleFields Fields() const;
    QLineEdit *EditXmin, *EditYmin, *EditXmax, *EditYmax;
    QComboBox* LayerCombo;
};

class TBoxPropertiesDlg : public TOKRightDlg {
public:
    explicit TBoxPropertiesDlg(QWidget* parent = nullptr);
    void Fill(const BoxFields& fields);
    BoxFields Fields() const;
    QLineEdit *EditX, *EditY, *EditL, *EditW, *EditA;
    QComboBox* LayerCombo;
};

class TCirclePropDlg : public TOKRightDlg {
public:
    explicit TCirclePropDlg(QWidget* parent = nullptr);
    void Fill(const CircleFields& fields);
    CircleFields Fields() const;
    QLineEdit *EditX, *EditY, *EditR;
    QComboBox* LayerCombo;
};

class TRingPropDlg : public TOKRightDlg {
public:
    explicit TRingPropDlg(QWidget* parent = nullptr);
    void Fill(const RingFields& fields);
    RingFields Fields() const;
    QLineEdit *EditX, *EditY, *EditR, *EditW;
    QComboBox* LayerCombo;
};

class TArcWirePropDlg : public TOKRightDlg {
public:
    explicit TArcWirePropDlg(QWidget* parent = nullptr);
    void Fill(const ArcWireFields& fields);
    ArcWireFields Fields() const;
    QLineEdit *EditXc, *EditYc, *EditXstart, *EditYstart, *EditXstop, *EditYstop, *EditW;
    QRadioButton *RadioRound, *RadioFlat, *RadioExtended;
    QComboBox* LayerCombo;
};

// "Polygon properties...": the list of the points; a second click on a cell of the current
// row edits it in place, and leaving the edit box, Enter, OK or scrolling the list commits it.
class TPolygonPropDlg : public TOKRightDlg {
public:
    TPolygonPropDlg(VertexListDialog& list, QWidget* parent = nullptr);
    void Fill(const ComboList& layer);
    ComboList Layer() const;

    QTableView* theView;
    QPushButton *ButtonDelete, *ButtonInsert, *ButtonAdd;
    QLineEdit* EditBox;   // hidden unless a cell is edited
    QComboBox* LayerCombo;

protected:
    VertexListDialog& list_;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void theViewClicked(const QModelIndex& index);
    void EditBoxExit();
    void OKBtnClick();
    void Changed();   // the list and the buttons after a change of the points
    VertexListModel* model_;
    bool committing_ = false;
    bool failed_ = false;   // the edited cell's text failed to convert ...
    QString failedText_;    // ... and was this
};

// "Wire properties...": the polygon dialog with the width and the end style.
class TWirePropDlg : public TPolygonPropDlg {
public:
    TWirePropDlg(VertexListDialog& list, QWidget* parent = nullptr);
    QLineEdit* EditW;
    QRadioButton *RadioRound, *RadioFlat, *RadioExtended;
    // The width and style as the form shows them, into the list before its OK.
    void TakeWireFields();
};

class TSymbolPropDlg : public TOKRightDlg {
public:
    explicit TSymbolPropDlg(QWidget* parent = nullptr);
    void Fill(const SymbolCallFields& fields);
    SymbolCallFields Fields() const;
    QComboBox* SymbolComboBox;
    QLineEdit *EditX, *EditY, *EditXscale, *EditYscale, *EditAngle;
    QCheckBox* CheckLockAspect;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ComboList symbols_;
};

class TLayerSelectDlg : public TOKRightDlg {
public:
    explicit TLayerSelectDlg(QWidget* parent = nullptr);
    QComboBox* LayerCombo;
};

class TInsertTextDlg : public TOKRightDlg {
public:
    explicit TInsertTextDlg(QWidget* parent = nullptr);
    void Fill(const InsertTextFields& fields);
    InsertTextFields Fields() const;
    QLineEdit *EditText, *EditX, *EditY, *EditSize, *EditXscale, *EditYscale, *EditAngle;
    QCheckBox* CheckLockAspect;
    QComboBox* LayerCombo;
    QPushButton* ButtonFont;

protected:
    void showEvent(QShowEvent* event) override;
};

// A plain form with its own buttons (not the frame of the others).
class TTransformDlg : public QDialog {
public:
    explicit TTransformDlg(QWidget* parent = nullptr);
    void Fill(const TransformFields& fields);
    TransformFields Fields() const;
    QTabWidget* ThePageControl;
    QLineEdit *EditMoveToX, *EditMoveToY, *EditScaleX, *EditScaleY, *EditAngle, *EditRotX, *EditRotY,
        *EditMirrorOrg, *EditAmount;
    QCheckBox *CheckBoxMoveRelative, *CheckBoxMoveCenter, *CheckBoxKeepAspect, *CheckBoxLeaveOriginal;
    QRadioButton *RadioButtonH, *RadioButtonV;
    QPushButton *OKBtn, *CancelBtn, *Button3;
};

class TDuplicateDlg : public TOKRightDlg {
public:
    explicit TDuplicateDlg(QWidget* parent = nullptr);
    void Fill(const DuplicateFields& fields);
    DuplicateFields Fields() const;
    QLineEdit *EditRows, *EditColumns, *EditRowSpacing, *EditColSpacing;

protected:
    void showEvent(QShowEvent* event) override;
};

class QtElementDialogs : public ElementDialogService {
public:
    bool ShowRectangle(RectangleFields& fields) override;
    bool ShowBox(BoxFields& fields) override;
    bool ShowCircle(CircleFields& fields) override;
    bool ShowRing(RingFields& fields) override;
    bool ShowArcWire(ArcWireFields& fields) override;
    bool ShowVertexList(VertexListDialog& list, ComboList& layer) override;
    bool ShowSymbolCall(SymbolCallFields& fields) override;
    bool ShowLayerSelect(ComboList& layer) override;
    bool ShowInsertText(InsertTextFields& fields, const std::function<void()>& fontButton) override;
    bool ShowTransform(TransformFields& fields) override;
    bool ShowDuplicate(DuplicateFields& fields) override;
};
