#pragma once

#include "LookupLogin.h"

#include <QWidget>

#include <functional>
#include <memory>

class clsEngine;

// The Get Market State window (frmGetMarketState): given the engine definitions and shown
// modeless; every instance is independent and the main window keeps no reference to it.
class MarketStateWindow : public QWidget
{
public:
    using QWidget::QWidget;

    virtual void setEngineObject(std::shared_ptr<clsEngine> oEngine) = 0;
    // Where the window gets the login of a lookup on an engine: the account last chosen in the main
    // window's tree when it is on that engine, else an empty login (asked anew for every lookup).
    virtual void setLookupLogin(std::function<LookupLogin(const QString& sEngine)> loginFor) = 0;
};
