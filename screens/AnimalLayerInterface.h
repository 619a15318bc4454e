#pragma once

// What the animal list reports to the play screen that opened it. A plain table of operations:
// the list holds a non-owning pointer to its owner as this interface. It stands beside the list
// that calls it, like the other popups' interfaces: the play screen, above the screens,
// implements it.
class AnimalLayerInterface {
public:
    virtual void AnimalListClosed() = 0;                            // the close button was pressed
    virtual void AnimalListRedeem(int animal) = 0;                  // the row of animal 0..4 was pressed
    virtual void AlertReturn(int kind, int answer, int animal) = 0; // kind 1: affordable; answer 1: yes

protected:
    ~AnimalLayerInterface() = default; // never deleted through the interface
};
