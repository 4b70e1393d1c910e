#pragma once

#include <map>
#include <string>

// One SOAP call: the method with its namespace, the optional SOAPAction and the parameters in name order.
class SoapRequest
{
public:
    void SetMethod(const std::string& namespaceUri, const std::string& methodName);
    void SetParam(const std::string& name, const std::string& value);
    // Stored as UTF-8.
    void SetParam(const std::string& name, const std::u16string& value);
    void SetSOAPAction(const std::string& action);
    void SetSOAPAction(const std::u16string& action);

    std::string namespaceUri;
    std::string methodName;
    std::string soapAction;
    std::map<std::string, std::string> parameters;
};
