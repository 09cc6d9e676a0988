#pragma once

#include "CommandFrame.h"

namespace kelmora {

// The hourglass of the whole program while a command moves a file, back to normal however
// the work ends.
class BusyCursor {
  public:
    explicit BusyCursor(ICommandFrame& frame) : frame_(frame) { frame_.SetBusyCursor(true); }
    ~BusyCursor() { frame_.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    ICommandFrame& frame_;
};

}  // namespace kelmora
