/*
 * Builders for events, tasks and whole widget records with fixed defaults, so each test spells out
 * only the fields it checks.
 */
#pragma once
// Records for the view tests.
#include <string>

#include "widget/WidgetData.h"

namespace corvalo::testing {

// The title is copied rather than moved because it also forms the id, "e-" plus the title. Two
// events with the same title therefore share an id.
inline WidgetEvent event(std::string title, std::string type = "FEEDING", std::string time = "09:30") {
    return {.id = "e-" + title, .title = title, .type = std::move(type), .time = std::move(time), .petName = "Biscuit",
            .isCompleted = false};
}

inline WidgetTask task(std::string title, std::string assignee = "Alex", std::string dueTime = "08:00") {
    return {.id = "t-" + title, .title = title, .taskType = "WALK", .dueTime = std::move(dueTime),
            .assigneeName = std::move(assignee), .priority = "HIGH"};
}

// Starts from defaultWidgetData and sets a selected pet id, so the record reads as having a pet
// even when the name is empty.
inline WidgetData pet(std::string name = "Biscuit", std::string type = "DOG", std::string age = "3 years") {
    WidgetData data = defaultWidgetData();
    data.selectedPetId = "pet-1";
    data.petName = std::move(name);
    data.petType = std::move(type);
    data.petAge = std::move(age);
    return data;
}

// Appends numbered items after any already present: withItems(d, 2, 1) adds "Event 1", "Event 2"
// and "Task 1".
inline WidgetData withItems(WidgetData data, int events, int tasks) {
    for (int i = 1; i <= events; ++i) data.events.push_back(event("Event " + std::to_string(i)));
    for (int i = 1; i <= tasks; ++i) data.tasks.push_back(task("Task " + std::to_string(i)));
    return data;
}

// A busy day: every part of both layouts is drawn.
inline WidgetData fullRecord() {
    // The lower-case type, a task with an empty assignee and tomorrow's events out of time order
    // all exercise the views' handling of such values.
    WidgetData data = pet("Biscuit", "dog", "3 years");
    data.petBreed = "Beagle";
    data.events = {event("Heartworm pill", "MEDICATION", "08:00"), event("Vet check-up", "APPOINTMENT", "11:30"),
                   event("Evening walk in the park by the river", "EXERCISE", "18:00")};
    data.tasks = {task("Refill the water bowl", "Alex"), task("Brush the coat", "")};
    data.tomorrowEvents = {event("Nail trim", "GROOMING", "10:00"), event("Rabies booster", "VACCINE", "09:00")};
    return data;
}

}  // namespace corvalo::testing
