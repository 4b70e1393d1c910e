#include "kynutil/SoapRequest.h"

#include "kynutil/KynStringConvert.h"

void SoapRequest::SetMethod(const std::string& uri, const std::string& method)
{
    namespaceUri = uri;
    methodName = method;
}

void SoapRequest::SetParam(const std::string& name, const std::string& value)
{
    parameters[name] = value;
}

void SoapRequest::SetParam(const std::string& name, const std::u16string& value)
{
    parameters[name] = WStringToUTF8(value);
}

void SoapRequest::SetSOAPAction(const std::string& action)
{
    soapAction = action;
}

void SoapRequest::SetSOAPAction(const std::u16string& action)
{
    soapAction = WStringToUTF8(action);
}
