/*
 * Runs three modal dialogs for symbol editing: a yes/no question over a list of names, a form for
 * a symbol's name and origin, and a one-line text input. A QtEditDialogs object registers itself
 * as the service on construction, and its calls build each form on the stack and hand results back
 * only when the user accepts.
 */
#include "QtEditDialogs.h"

#include "FormText.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using formtext::Parent;
using formtext::Q;
using formtext::S;

TOverwriteDlg::TOverwriteDlg(QWidget* parent) : TOKRightDlg(parent, 1050) {
    setWindowTitle("Replace existing symbols?");
    auto* column = new QVBoxLayout(Bevel1);
    column->addWidget(new QLabel("The following symbol definitions already exist: ", Bevel1));
    ListBox1 = new QListWidget(Bevel1);
    ListBox1->setObjectName("ListBox1");
    column->addWidget(ListBox1);
    column->addWidget(new QLabel("Do you want to replace these symbol definitions?", Bevel1));
    column->addWidget(new QLabel("This action cannot be undone!", Bevel1));
    OKBtn->setText("&Yes");
    CancelBtn->setText("&No");
}

TNewSymbolDlg::TNewSymbolDlg(QWidget* parent) : TOKRightDlg(parent, 1700) {
    setWindowTitle("New symbol...");
    auto* g = new QGridLayout(Bevel1);
    g->addWidget(new QLabel("Name:", Bevel1), 0, 0);
    EditName = new QLineEdit(Bevel1);
    EditName->setObjectName("EditName");
    // The name spans columns 1 to 3, which the origin row below splits into X, comma and Y.
    g->addWidget(EditName, 0, 1, 1, 3);
    g->addWidget(new QLabel("Origin:", Bevel1), 1, 0);
    EditXorg = new QLineEdit(Bevel1);
    EditXorg->setObjectName("EditXorg");
    g->addWidget(EditXorg, 1, 1);
    g->addWidget(new QLabel(",", Bevel1), 1, 2);
    EditYorg = new QLineEdit(Bevel1);
    EditYorg->setObjectName("EditYorg");
    g->addWidget(EditYorg, 1, 3);
}

void TNewSymbolDlg::Fill(const NewSymbolFields& f) {
    EditName->setText(Q(f.name));
    EditXorg->setText(Q(f.xorg));
    EditYorg->setText(Q(f.yorg));
}

// The values are given by position, so their order must match the members of NewSymbolFields. The
// origin goes back as typed text, neither parsed nor checked.
NewSymbolFields TNewSymbolDlg::Fields() const { return {S(EditName->text()), S(EditXorg->text()), S(EditYorg->text())}; }

// The old service is read before this one replaces it; afterwards the lookup would no longer give
// the old one.
QtEditDialogs::QtEditDialogs() : previous_(InstalledEditDialogService()) { InstallEditDialogService(this); }

// Nested objects must be destroyed in reverse order of creation. If A were destroyed before a
// later B, B's destructor would install a pointer to the dead A.
QtEditDialogs::~QtEditDialogs() { InstallEditDialogService(previous_); }

bool QtEditDialogs::ConfirmOverwrite(const std::vector<std::string>& names) {
    TOverwriteDlg form(Parent());
    for (const std::string& n : names) form.ListBox1->addItem(Q(n));
    return form.exec() == QDialog::Accepted;
}

bool QtEditDialogs::NewSymbol(NewSymbolFields& fields) {
    TNewSymbolDlg form(Parent());
    form.Fill(fields);
    if (form.exec() != QDialog::Accepted) return false;
    fields = form.Fields();
    return true;
}

std::optional<std::string> QtEditDialogs::InputBox(const std::string& caption, const std::string& prompt,
                                                   const std::string& text) {
    bool ok = false;
    const QString typed = QInputDialog::getText(Parent(), Q(caption), Q(prompt), QLineEdit::Normal, Q(text), &ok);
    // A cancelled box also yields an empty string, so ok is what tells Cancel from an accepted
    // empty text.
    if (!ok) return std::nullopt;
    return S(typed);
}
