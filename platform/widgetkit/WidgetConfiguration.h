#pragma once
// Widget configurations as the host sees them. A StaticConfiguration pairs a kind with a provider
// and the content view made for each entry; the host handles it through WidgetConfiguration,
// which knows neither the provider's type nor its entries' type.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeinfo>
#include <vector>

#include "ui/LocalizedString.h"
#include "ui/View.h"
#include "widgetkit/TimelineProvider.h"

namespace widgetkit {

// An entry of any type. Its JSON form is the entry's own when the entry type has a
// `to_json(nlohmann::ordered_json&, const Entry&)`, else {"date": ...}.
class AnyTimelineEntry {
public:
    // Not for AnyTimelineEntry itself, so that asking whether it copies does not ask itself.
    template <class E>
        requires(!std::same_as<E, AnyTimelineEntry> && TimelineEntry<E>)
    explicit AnyTimelineEntry(E entry) : box_(std::make_shared<const Box<E>>(std::move(entry))) {}

    foundation::Date date() const { return box_->date(); }
    nlohmann::ordered_json json() const { return box_->json(); }

    // The entry itself when it is an E.
    template <class E>
    const E* as() const {
        auto* box = dynamic_cast<const Box<E>*>(box_.get());
        return box ? &box->entry : nullptr;
    }

private:
    struct BoxBase {
        virtual ~BoxBase() = default;
        virtual foundation::Date date() const = 0;
        virtual nlohmann::ordered_json json() const = 0;
    };
    template <class E>
    struct Box final : BoxBase {
        explicit Box(E e) : entry(std::move(e)) {}
        foundation::Date date() const override { return entry.date; }
        nlohmann::ordered_json json() const override {
            if constexpr (requires(nlohmann::ordered_json& j) { to_json(j, entry); }) {
                nlohmann::ordered_json j;
                to_json(j, entry);
                return j;
            } else {
                return {{"date", foundation::iso8601(entry.date)}};
            }
        }
        E entry;
    };
    std::shared_ptr<const BoxBase> box_;
};

class WidgetConfiguration {
public:
    const std::string& kind() const { return kind_; }
    const ui::LocalizedStringKey& displayName() const { return displayName_; }
    const ui::LocalizedStringKey& description() const { return description_; }
    // In the order given; empty when none were given.
    const std::vector<ui::WidgetFamily>& supportedFamilies() const { return families_; }

    WidgetConfiguration configurationDisplayName(ui::LocalizedStringKey name) const;
    WidgetConfiguration description(ui::LocalizedStringKey text) const;
    WidgetConfiguration supportedFamilies(std::vector<ui::WidgetFamily> families) const;

    // The provider's answers, with type-erased entries. Each completion is called as the
    // provider calls it.
    AnyTimelineEntry placeholder(const TimelineProviderContext& context) const;
    void getSnapshot(const TimelineProviderContext& context, const std::function<void(AnyTimelineEntry)>& completion) const;
    void getTimeline(const TimelineProviderContext& context,
                     const std::function<void(Timeline<AnyTimelineEntry>)>& completion) const;
    // The view for an entry: a new content view each time; the empty view when the
    // configuration has no content or the entry is not of the provider's type.
    ui::View content(const AnyTimelineEntry& entry) const;

protected:
    struct Provider {
        virtual ~Provider() = default;
        virtual AnyTimelineEntry placeholder(const TimelineProviderContext& context) const = 0;
        virtual void getSnapshot(const TimelineProviderContext& context,
                                 const std::function<void(AnyTimelineEntry)>& completion) const = 0;
        virtual void getTimeline(const TimelineProviderContext& context,
                                 const std::function<void(Timeline<AnyTimelineEntry>)>& completion) const = 0;
        virtual ui::View content(const AnyTimelineEntry& entry) const = 0;
    };
    WidgetConfiguration(std::string kind, std::shared_ptr<const Provider> provider);

private:
    std::string kind_;
    std::shared_ptr<const Provider> provider_;
    ui::LocalizedStringKey displayName_{""};
    ui::LocalizedStringKey description_{""};
    std::vector<ui::WidgetFamily> families_;
};

// A widget whose entries come from a provider and whose look the content gives for each entry.
template <class P>
    requires std::derived_from<P, TimelineProvider<typename P::Entry>>
class StaticConfiguration : public WidgetConfiguration {
public:
    using Entry = typename P::Entry;
    using Content = std::function<ui::View(const Entry&)>;

    StaticConfiguration(std::string kind, P provider, Content content = {})
        : WidgetConfiguration(std::move(kind), std::make_shared<const Erased>(std::move(provider), std::move(content))) {}

private:
    struct Erased final : Provider {
        Erased(P p, Content c) : provider(std::move(p)), makeContent(std::move(c)) {}

        AnyTimelineEntry placeholder(const TimelineProviderContext& context) const override {
            return AnyTimelineEntry(provider.placeholder(context));
        }
        void getSnapshot(const TimelineProviderContext& context,
                         const std::function<void(AnyTimelineEntry)>& completion) const override {
            provider.getSnapshot(context, [&](Entry entry) { completion(AnyTimelineEntry(std::move(entry))); });
        }
        void getTimeline(const TimelineProviderContext& context,
                         const std::function<void(Timeline<AnyTimelineEntry>)>& completion) const override {
            provider.getTimeline(context, [&](Timeline<Entry> timeline) {
                Timeline<AnyTimelineEntry> erased{{}, timeline.policy};
                for (auto& entry : timeline.entries) erased.entries.emplace_back(std::move(entry));
                completion(std::move(erased));
            });
        }
        ui::View content(const AnyTimelineEntry& entry) const override {
            const Entry* concrete = entry.as<Entry>();
            return makeContent && concrete ? makeContent(*concrete) : ui::View();
        }

        P provider;
        Content makeContent;
    };
};

}  // namespace widgetkit
