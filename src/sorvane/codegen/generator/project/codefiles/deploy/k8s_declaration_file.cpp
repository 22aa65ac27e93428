/*
 * Builds the Kubernetes manifest deploy/k8s/dev/<name>.yaml, a Service and a Deployment in one
 * YAML file. The project's name serves as file name, object name and label, while the settings
 * supply the image location and the nodes the pods may run on.
 */
#include "sorvane/codegen/generator/project/codefiles/deploy/deploy.h"

#include "sorvane/codegen/settings/file_helpers.h"
#include "sorvane/codegen/settings/imports.h"
#include "sorvane/codegen/settings/project_values.h"

namespace quorvel::sorvane::codegen::generator::project::codefiles::deploy {

namespace core = ::quorvel::codegen;

namespace section = ::quorvel::codegen::golang::section;
namespace tmpl = ::quorvel::platform::tmpl;
using namespace ::quorvel::sorvane::codegen::settings;

namespace {

// The Service finds its pods by the k8s-app label, so its selector must match the pod template's
// label, and targetPort must equal containerPort. The "-" in the range tags trims the line break
// before them, so each node adds exactly one indented line under "values:". The pod needs a host
// named in that list, and the operator In requires at least one value, so k8sNodes must not be
// empty.
constexpr std::string_view kK8sDeclarationTemplate = R"tmpl(apiVersion: v1
kind: Service
metadata:
  name: {{.name}}
  namespace: <replace-your-k8s-namespace>
  labels:
    k8s-app: {{.name}}
spec:
  ports:
    - name: "http"
      port: 80
      targetPort: 8082
  selector:
    k8s-app: {{.name}}
---
apiVersion: extensions/v1beta1
kind: Deployment
metadata:
  name: {{.name}}
  namespace: <replace-your-k8s-namespace>
  labels:
    k8s-app: {{.name}}
spec:
  replicas: 1
  template:
    metadata:
      labels:
        k8s-app: {{.name}}
    spec:
      affinity:
        nodeAffinity:
          preferredDuringSchedulingIgnoredDuringExecution:
            - preference: {}
              weight: 100
          requiredDuringSchedulingIgnoredDuringExecution:
            nodeSelectorTerms:
              - matchExpressions:
                  - key: kubernetes.io/hostname
                    operator: In
                    values:
{{- range .nodes}}
                      - {{.}}
{{- end}}
      containers:
        - name: {{.name}}
          image: {{.image}}
          imagePullPolicy: Always
          ports:
            - containerPort: 8082
          volumeMounts:
            - mountPath: /opt/logs
              name: accesslogs
          env:
            - name: LOG_LEVEL
              value: "debug"
            - name: ERROR_BASE_CODE
              value: "1"
            - name: ERROR_BASE_CODE_MULTIPLE
              value: "1000"
      volumes:
        - name: accesslogs
          emptyDir: {})tmpl";

}  // namespace

core::File K8sDeclarationFile(const RootExpr& root, const GoServiceSettings& settings) {
  const std::string& name = ProjectName(root);
  tmpl::List nodes;
  // The template's range works on a tmpl::List, so each host name is wrapped as a Value first.
  for (const std::string& n : settings.k8sNodes) nodes.push_back(tmpl::Value(n));
  // With registry "reg", namespace "team" and project "shop", the image is "reg/team/shop:dev". As
  // the tag stays the same between builds, the template's pull policy Always is what fetches a
  // newer image.
  return SkipExistFile("deploy/k8s/dev/" + name + ".yaml",
                       {Section("k8s-declaration-file-content", kK8sDeclarationTemplate,
                                DataMap({{"name", name},
                                         {"nodes", tmpl::Value(std::move(nodes))},
                                         {"image", settings.imageRegistry + "/" + settings.imageNamespace + "/" + name + ":dev"}}))});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::deploy
