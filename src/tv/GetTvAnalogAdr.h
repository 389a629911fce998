#pragma once
// The areas of the OnTV Japan terrestrial listings, for the station
// settings page: each area's name and code ("0" and three characters).
#include <memory>
#include <string>

#include "tv/GetTvListFetcher.h"
#include "tv/OwnedList.h"

struct TGetTvAnalogAdrItem {
    std::string Name;
    std::string Code;
};

class TGetTvAnalogAdrItems : public TOwnedList<TGetTvAnalogAdrItem> {
public:
    TGetTvAnalogAdrItem* Add() { return Append(std::make_unique<TGetTvAnalogAdrItem>()); }
    // The first area of that code, or nullptr.
    const TGetTvAnalogAdrItem* FindCode(const std::string& code) const;
};

class TGetTvAnalogAdr : public TGetTvListFetcher {
public:
    TGetTvAnalogAdr();

    TGetTvAnalogAdrItems Items;

    // Asks for the area list: OnDone once it has been read (Items), OnError
    // when the request failed (reported at once, without a retry).
    void Request();
    // Reads an area page into Items: each area once, in page order; a link
    // without its closing "</A>" ends the list.
    void Parse(const std::string& body);

protected:
    void Send() override;
    void Receive(const std::string& body) override;
};
