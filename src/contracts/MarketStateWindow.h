#pragma once

#include <QWidget>

#include <memory>

class clsEngine;

// The Get Market State window (frmGetMarketState): given the engine definitions and shown
// modeless; every instance is independent and the main window keeps no reference to it.
class MarketStateWindow : public QWidget
{
public:
    using QWidget::QWidget;

    virtual void setEngineObject(std::shared_ptr<clsEngine> oEngine) = 0;
};
