// A bounded walk along a chain of section-0 items: each read yields the id
// of the following item. Stored chains are untrusted and may loop back, so
// the walk detects a repeated id and ends there as a failed read would.
#pragma once

#include <cstdint>

#include "qtxfmt.h"

namespace qtx::format {

// Watches the ids of a walk for a cycle. The store answers an id with the
// same record and successor every time, so once an id comes back the walk
// can only replay what it has already read. The watch compares each id with
// one remembered id that it moves to the current position at every
// power-of-two step (Brent's cycle detection): a cycle is found within two
// rounds of it, with no memory beyond two ids and without cutting any chain
// that does not repeat, however long. Item runs and tag-table walks use it.
class CycleWatch {
  public:
    // True when `id` closes a cycle of the walk so far.
    bool cameBack(uint32_t id) {
        if (steps_ > 0 && id == remembered_) return true;
        if (steps_ == power_) {
            remembered_ = id;
            power_ *= 2;
            steps_ = 0;
        }
        ++steps_;
        return false;
    }

  private:
    uint32_t remembered_ = FMT_NO_ITEM;
    uint64_t power_ = 1;
    uint64_t steps_ = 0;
};

// A walk along an item run that ends at a failed read, at the no-item id or
// where the chain comes back to an id it has visited.
class ChainWalker {
  public:
    ChainWalker(CHHANDLE chunks, uint32_t firstId) : chunks_(chunks), id_(firstId) {}

    // Reads the next item into `item`; false at a failed read, at the
    // no-item id, or when the chain has come back to an id it has visited.
    bool next(FMTItem &item) {
        if (id_ == FMT_NO_ITEM || watch_.cameBack(id_)) return false;
        if (CHGetItem(chunks_, FMTSECT_ITEMS, id_, &item, &id_) != 0) {
            id_ = FMT_NO_ITEM;
            return false;
        }
        return true;
    }

    // The id of the item that follows the last one read.
    uint32_t nextId() const { return id_; }

  private:
    CHHANDLE chunks_;
    uint32_t id_;
    CycleWatch watch_;
};

}  // namespace qtx::format
