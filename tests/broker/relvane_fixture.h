// A broker pointed at a scripted listener, with the default sign-on and no
// tunnel, and the expected bytes of simple calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "broker/BrokerSeams.h"
#include "broker/Trpcb.h"
#include "support/ScriptedListener.h"

// The single-connection request for a call with literal parameters.
inline std::string LiteralCallBytes(const std::string &name, const std::vector<std::string> &values,
                                    const std::string &version = "0")
{
    std::string bytes = "[ZPQ]11302";
    bytes += static_cast<char>(version.size());
    bytes += version;
    bytes += static_cast<char>(name.size());
    bytes += name;
    bytes += "5";
    for (const std::string &v : values) {
        char count[8];
        std::snprintf(count, sizeof count, "%03zu", v.size());
        bytes += "0" + std::string(count) + v + "f";
    }
    if (values.empty())
        bytes += "4f";
    bytes += '\x04';
    return bytes;
}

class RelvaneFixture : public ::testing::Test {
protected:
    ShortTimeLimits limits; // one second of limit lasts 20 ms
    ScriptedListener server;
    SignOnProcedure previousSignOn = SetSignOnProcedure(&SignOnAsIdentifiedUser);
    BrokerTunnelFactory previousTunnel = SetBrokerTunnelFactory(nullptr);
    std::unique_ptr<TRelvane> broker = makeBroker();

    ~RelvaneFixture() override
    {
        broker.reset();
        SetSignOnProcedure(previousSignOn);
        SetBrokerTunnelFactory(previousTunnel);
    }

    std::unique_ptr<TRelvane> makeBroker(QObject *owner = nullptr)
    {
        auto b = std::make_unique<TRelvane>(owner);
        b->setServer("127.0.0.1");
        b->ListenerPort = server.port();
        b->setClearParameters(true);
        b->setClearResults(true);
        return b;
    }

    // Names of the requests the listener has seen, in order.
    std::vector<std::string> requestNames() const
    {
        std::vector<std::string> names;
        for (const auto &r : server.requests())
            names.push_back(r.name);
        return names;
    }

    void literal(int index, const std::string &value)
    {
        broker->Param[index].Value = value;
        broker->Param[index].Kind = ParamKind::Literal;
    }
};
