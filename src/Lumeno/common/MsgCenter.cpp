#include "common/MsgCenter.h"

#include "base/DataPack.h"

#include <algorithm>

void CMsgCenter::addHandler(CMsgHandler* handler) { registered_.push_back(handler); }

void CMsgCenter::removeHandler(CMsgHandler* handler) { removed_.push_back(handler); }

void CMsgCenter::sendMessage(int id, CDataPack* data) {
    // Delivery works on a copy, so a handler that adds or removes handlers
    // while it receives changes only the delivery of later messages. The copy
    // is local: a handler may send a message of its own from inside onMessage.
    std::vector<CMsgHandler*> delivery;
    delivery.reserve(registered_.size());
    for (CMsgHandler* h : registered_)
        if (std::find(removed_.begin(), removed_.end(), h) == removed_.end())
            delivery.push_back(h);
    for (CMsgHandler* h : delivery) {
        if (data)
            data->reset();
        h->onMessage(id, data);
    }
}
