/*
 * Keeps a list of the boxes now waiting, which scopes enter and leave, so that a quit can reject
 * them together.
 */
#include "platform/detail/WaitingAlerts.h"

#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace platform::detail {

namespace {
std::vector<QPointer<QMessageBox>> g_waiting;  // GUI thread only
}  // namespace

WaitingAlert::WaitingAlert(QMessageBox& box) : box_(box) { g_waiting.emplace_back(&box); }

WaitingAlert::~WaitingAlert() {
  g_waiting.erase(std::remove_if(g_waiting.begin(), g_waiting.end(),
                                 [this](const QPointer<QMessageBox>& b) { return !b || b == &box_; }),
                  g_waiting.end());
}

int WaitingAlerts() { return static_cast<int>(g_waiting.size()); }

void AnswerWaitingAlerts() {
  // Walks a copy, because done() can run code that ends a WaitingAlert and so erases from
  // g_waiting mid-loop.
  for (const QPointer<QMessageBox>& box : std::vector<QPointer<QMessageBox>>(g_waiting))
    if (box) box->done(QDialog::Rejected);
}

}  // namespace platform::detail
