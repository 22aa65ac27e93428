/*
 * Builds the install script for the dev Kubernetes deployment from a fixed bash template in which
 * the project's name is the only variable. The script looks at what is running and then either
 * does a first install or deletes and recreates, so one script serves both cases.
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

// The first grep picks the branch: it exits with 1 when no pod line holds the name, leading to a
// plain create, and with 0 when one does, leading to the update. A test of $? must follow its grep
// directly, since a command in between would overwrite it. The update loops until service and pods
// are gone, because create fails on objects that still exist. The namespace is a placeholder to
// fill in by hand.
constexpr std::string_view kK8sInstallTemplate = R"tmpl(#!/bin/bash
export PATH=/root/local/bin:$PATH
kubectl -n <replace-your-k8s-namespace> get pods | grep -q {{.name}}
if [ "$?" == "1" ];then
	kubectl -n <replace-your-k8s-namespace> create -f /tmp/dev/{{.name}}/{{.name}}.yaml --record
	kubectl -n <replace-your-k8s-namespace> get svc | grep -q {{.name}}
	if [ "$?" == "0" ];then
		echo "{{.name}} service install success!"
	else
		echo "{{.name}} service install fail!"
	fi
	kubectl -n <replace-your-k8s-namespace> get pods | grep -q {{.name}}
	if [ "$?" == "0" ];then
		echo "{{.name}} deployment install success!"
	else
		echo "{{.name}} deployment install fail!"
	fi
else
	kubectl -n <replace-your-k8s-namespace> delete -f /tmp/dev/{{.name}}/{{.name}}.yaml
	kubectl -n <replace-your-k8s-namespace> get svc | grep -q {{.name}}
	while [ "$?" == "0" ]
	do
		kubectl -n <replace-your-k8s-namespace> get svc | grep -q {{.name}}
	done
	kubectl -n <replace-your-k8s-namespace> get pods | grep -q {{.name}}
	while [ "$?" == "0" ]
	do
		kubectl -n <replace-your-k8s-namespace> get pods | grep -q {{.name}}
	done
	kubectl -n <replace-your-k8s-namespace> create -f /tmp/dev/{{.name}}/{{.name}}.yaml --record
	kubectl -n <replace-your-k8s-namespace> get svc | grep -q {{.name}}
	if [ "$?" == "0" ];then
		echo "{{.name}} service update success!"
	else
		echo "{{.name}} service update fail!"
	fi
	kubectl -n <replace-your-k8s-namespace> get pods | grep -q {{.name}}
	if [ "$?" == "0" ];then
		echo "{{.name}} deployment update success!"
	else
		echo "{{.name}} deployment update fail!"
	fi
fi)tmpl";

}  // namespace

core::File K8sInstallFile(const RootExpr& root) {
  // A project named "shop" gets /tmp/dev/shop/shop.yaml as its manifest path.
  return SkipExistFile("deploy/k8s/dev/install.sh", {Section("k8s-install-file-content", kK8sInstallTemplate,
                                                             DataMap({{"name", ProjectName(root)}}))});
}

}  // namespace quorvel::sorvane::codegen::generator::project::codefiles::deploy
