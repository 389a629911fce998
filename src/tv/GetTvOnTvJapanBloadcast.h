#pragma once
// The cable providers that serve a postal code, from the OnTV Japan site:
// each provider's name and its code (the "tikicd" of its grid).
#include <memory>
#include <string>

#include "tv/GetTvListFetcher.h"
#include "tv/OwnedList.h"

// One provider in the shape of the recorder's option items: NameInfo the
// provider's name, Value its code; NameList stays empty.
struct TGetTvProviderItem {
    std::string NameList;
    std::string NameInfo;
    std::string Value;
};

class TGetTvProviderItems : public TOwnedList<TGetTvProviderItem> {
public:
    TGetTvProviderItem* Add() { return Append(std::make_unique<TGetTvProviderItem>()); }
};

class TGetTvOnTvJapanBloadcast : public TGetTvListFetcher {
public:
    TGetTvOnTvJapanBloadcast();

    TGetTvProviderItems Providers;
    std::string Zip;   // the postal code asked for

    // OnDone when at least one provider was read; OnError when none was
    // (at once) or when the request failed.
    void Request(const std::string& zip);
    // Reads the provider table into Providers; gives how many.
    int Parse(const std::string& body);

protected:
    void Send() override;
    void Receive(const std::string& body) override;
};
