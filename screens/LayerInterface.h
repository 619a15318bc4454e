#pragma once

// What the information overlay reports to the main menu that owns it.
class LayerInterface {
public:
    virtual void informationClosed() = 0;

protected:
    ~LayerInterface() = default; // never deleted through the interface
};
