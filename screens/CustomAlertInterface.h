#pragma once

// What the yes/no alert reports to its owner.
class CustomAlertInterface {
public:
    virtual void CustomAlertYES() = 0;
    virtual void CustomAlertNO() = 0;

protected:
    ~CustomAlertInterface() = default; // never deleted through the interface
};
