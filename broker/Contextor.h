#pragma once
// The clinical context manager as the broker sees it: a contextor control
// that reads items of the current context, joins the context as an
// application and sets items in one context change. No context manager ships
// with the program, so a broker's Contextor stays unset unless something
// plugs one in (tests use a fake).
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Contextor {
public:
    virtual ~Contextor() = default;

    // The value of a named item of the current context; empty when absent.
    virtual std::string ContextItem(const std::string &name) = 0;

    // A new control talking to the same context manager, for the broker to
    // run, use once and free.
    virtual std::unique_ptr<Contextor> CreateControl() = 0;

    // Joins the context as application (with its passcode), with surveying on
    // or off and the notification filter given.
    virtual void Run(const std::string &application, const std::string &passcode, bool survey,
                     const std::string &notificationFilter) = 0;

    // Sets the named items in one context change.
    virtual void SetContextItems(const std::vector<std::pair<std::string, std::string>> &items) = 0;
};
