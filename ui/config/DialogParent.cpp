/*
 * Builds the dialog frame once, in the constructor: a client widget that takes the spare height,
 * above an OK/Cancel box whose signals map to accept and reject. Execute runs the Prepare hook and
 * then the modal loop, and reports OK as true.
 */
#include "ui/config/DialogParent.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/ZuzLook.h"

TdlgParent::TdlgParent(QWidget* parent) : QDialog(parent) {
  setFont(ZuzFont());
  auto* column = new QVBoxLayout(this);
  m_client = new QWidget(this);
  column->addWidget(m_client, 1);
  m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OkButton()->setDefault(true);
  connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(m_buttons);
}

bool TdlgParent::Execute() {
  // Prepare runs on every call to Execute, so a dialog shown twice is prepared twice.
  Prepare();
  return exec() == QDialog::Accepted;
}

QPushButton* TdlgParent::OkButton() const {
  return m_buttons->button(QDialogButtonBox::Ok);
}

QPushButton* TdlgParent::CancelButton() const {
  return m_buttons->button(QDialogButtonBox::Cancel);
}
