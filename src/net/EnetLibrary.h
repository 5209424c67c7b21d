#pragma once
// ENet is initialised once per process while anything uses it. Hold an EnetUse for as long as
// ENet hosts live; safe from any thread (the game's relay runs on a thread of its own).
namespace quarrow {

class EnetUse {
public:
    EnetUse();
    ~EnetUse();
    EnetUse(const EnetUse&) = delete;
    EnetUse& operator=(const EnetUse&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

}  // namespace quarrow
