// The default sign-on and tunnel of the broker, and the hooks that replace them.
#include "broker/BrokerSeams.h"

#include "broker/EBrokerError.h"
#include "broker/Trpcb.h"

namespace {

SignOnProcedure &signOnInForce()
{
    static SignOnProcedure procedure = &SignOnAsIdentifiedUser;
    return procedure;
}

class NoTunnel final : public BrokerTunnel {
public:
    void ReadSwitches(TRelvane &) override {}
    bool Start(TRelvane &, std::string &, int &) override { return false; }
    bool IsRunning() const override { return false; }
    void Terminate() override {}
};

std::unique_ptr<BrokerTunnel> makeNoTunnel()
{
    return std::make_unique<NoTunnel>();
}

BrokerTunnelFactory &tunnelFactoryInForce()
{
    static BrokerTunnelFactory factory = &makeNoTunnel;
    return factory;
}

} // namespace

SignOnProcedure SetSignOnProcedure(SignOnProcedure procedure)
{
    SignOnProcedure previous = signOnInForce();
    signOnInForce() = procedure ? std::move(procedure) : SignOnProcedure(&SignOnAsIdentifiedUser);
    return previous;
}

void RunSignOn(TRelvane &broker)
{
    signOnInForce()(broker);
}

void SignOnAsIdentifiedUser(TRelvane &broker)
{
    SavedCallState saved(broker);
    broker.setClearParameters(true);
    broker.setClearResults(true);
    ReadUserInformation(broker);
    broker.ReadBrokerInfo();
}

void ReadUserInformation(TRelvane &broker)
{
    broker.RemoteProcedure = "ZES GET USER INFO";
    broker.Param.Clear();
    try {
        std::vector<std::string> lines;
        broker.InvokeToList(lines);
        TPandrelUser user;
        for (std::size_t i = 0; i < user.Lines.size() && i < lines.size(); ++i)
            user.Lines[i] = lines[i];
        broker.SetUser(user);
    } catch (const EBrokerError &) {
        // The user's information is not needed to go on.
    }
}

SavedCallState::SavedCallState(TRelvane &broker)
    : m_broker(broker), m_param(broker.Param), m_remoteProcedure(broker.RemoteProcedure),
      m_rpcVersion(broker.RpcVersion), m_results(broker.Results), m_clearParameters(broker.ClearParameters()),
      m_clearResults(broker.ClearResults()), m_kernelLogIn(broker.KernelLogIn())
{
}

SavedCallState::~SavedCallState()
{
    // The flags first: setting ClearParameters empties Param.
    m_broker.setClearParameters(m_clearParameters);
    m_broker.setClearResults(m_clearResults);
    m_broker.setKernelLogIn(m_kernelLogIn);
    m_broker.Param.Assign(m_param);
    m_broker.RemoteProcedure = m_remoteProcedure;
    m_broker.RpcVersion = m_rpcVersion;
    m_broker.Results = m_results;
}

BrokerTunnelFactory SetBrokerTunnelFactory(BrokerTunnelFactory factory)
{
    BrokerTunnelFactory previous = tunnelFactoryInForce();
    tunnelFactoryInForce() = factory ? std::move(factory) : BrokerTunnelFactory(&makeNoTunnel);
    return previous;
}

std::unique_ptr<BrokerTunnel> CreateBrokerTunnel()
{
    std::unique_ptr<BrokerTunnel> tunnel = tunnelFactoryInForce()();
    return tunnel ? std::move(tunnel) : makeNoTunnel();
}
