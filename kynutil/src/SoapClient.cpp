#include "kynutil/SoapClient.h"

#include "kynutil/KynStringConvert.h"
#include "kynutil/SoapRequest.h"

bool SoapClient::Connect(const std::u16string& server, const std::u16string& servicePath,
                         uint32_t certStoreKind, uint16_t port, const std::u16string& userName,
                         const std::u16string& password, bool secure)
{
    path = servicePath;
    return connection.Connect(server, certStoreKind, port, userName, password, secure, 0);
}

std::string SoapClient::BuildEnvelope(const SoapRequest& request, SSLConnection::TextMap& headers) const
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    if (soapVersion == 0)
    {
        headers[u"Content-Type"] = u"text/xml; charset=utf-8";
        headers[u"SOAPAction"] = StringToWString(!request.soapAction.empty() ? request.soapAction
                                                                             : "\"" + request.namespaceUri +
                                                                                   request.methodName + "\"");
        body += "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n  <soap:Body>\r\n";
    }
    else if (soapVersion == 1)
    {
        headers[u"Content-Type"] = u"application/soap+xml; charset=utf-8";
        body += "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">\r\n  <soap12:Body>\r\n";
    }
    if (soapVersion <= 1)
    {
        body += "    <" + request.methodName + " xmlns=\"" + request.namespaceUri + "\">\r\n";
        for (const auto& [name, value] : request.parameters)
        {
            body += "      <" + name + ">" + value + "</" + name + ">\r\n";
        }
        body += "    </" + request.methodName + ">\r\n";
        body += soapVersion == 0 ? "  </soap:Body>\r\n</soap:Envelope>\r\n"
                                 : "  </soap12:Body>\r\n</soap12:Envelope>\r\n";
    }
    headers[u"Content-Length"] = StringToWString(std::to_string(body.size()));
    return body;
}

int32_t SoapClient::SendSOAPRequest(std::string& response, const SoapRequest& request)
{
    SSLConnection::TextMap headers;
    const std::string body = BuildEnvelope(request, headers);
    return connection.SendRequest(response, SSLConnection::kPost, path, {}, headers, body);
}
