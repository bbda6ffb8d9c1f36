/*
 * Defines the base window's constructor, which forwards the parent, and its defaulted destructor.
 */
#include "AccountWindow.h"

AccountWindow::AccountWindow(QWidget* parent) : QWidget(parent) {}

AccountWindow::~AccountWindow() = default;
